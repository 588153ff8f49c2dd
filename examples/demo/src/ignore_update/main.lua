-- The demo game: says hello, paints the window, and ends itself after a few
-- seconds so that unattended runs (CI, servers) finish on their own.
-- VARNOKT_DEMO_SECONDS changes how long it stays; 0 keeps it open.

-- Error handlers: the host calls __G__ERROR_TRACKBACK__ for errors in
-- scripts it runs (main.lua, required modules) and in the handlers it calls
-- back (scheduled functions, node events, touches, keys, listeners), and
-- __G__TRACKBACK__ for the few calls that collect several results (table
-- views and the like). Without them the host writes each error itself as one
-- "[LUA ERROR]" log line with a traceback.
function __G__ERROR_TRACKBACK__(message)
    release_print("LUA ERROR: " .. tostring(message) .. "\n" .. debug.traceback("", 2))
    return message
end
__G__TRACKBACK__ = __G__ERROR_TRACKBACK__

release_print("demo: main.lua started")

local seconds = tonumber(os.getenv("VARNOKT_DEMO_SECONDS") or "") or 3

local Director = cc and cc.Director
local director = Director and type(Director.getInstance) == "function" and Director:getInstance()
if not director then
    release_print("demo: no director bindings in this build; the host ends the run")
    return 0
end

if director.setClearColor then
    director:setClearColor({r = 0.16, g = 0.42, b = 0.58, a = 1.0})
end

-- A table scene: a felt-green layer, a card that slides in and turns,
-- and a touch listener that reports where the player taps.
local function buildTable()
    if not (cc.Scene and cc.LayerColor and cc.MoveTo and cc.Sequence) then
        return
    end
    local scene = cc.Scene:create()
    local felt = cc.LayerColor:create({r = 20, g = 90, b = 40, a = 255})
    scene:addChild(felt)

    local card = cc.Sprite:create()
    card:setPosition(-100, 320)
    felt:addChild(card, 1, 7)
    card:runAction(cc.EaseOut:create(cc.MoveTo:create(0.5, {x = 480, y = 320}), 2.0))
    local dealt
    dealt = director:getScheduler():scheduleScriptFunc(function()
        director:getScheduler():unscheduleScriptEntry(dealt)
        release_print(string.format("demo: card dealt at (%d, %d)", card:getPositionX(), card:getPositionY()))
        card:runAction(cc.RotateBy:create(0.3, 180))
    end, 0.6, false)

    local listener = cc.EventListenerTouchOneByOne:create()
    listener:registerScriptHandler(function(touch)
        local at = touch:getLocation()
        release_print(string.format("demo: tap at (%d, %d)", at.x, at.y))
        return true
    end, 40) -- the touch-began handler kind
    felt:getEventDispatcher():addEventListenerWithSceneGraphPriority(listener, felt)

    if director:getRunningScene() then
        director:replaceScene(scene)
    else
        director:runWithScene(scene)
    end
end

local ok, err = pcall(buildTable)
if not ok then
    release_print("demo: could not build the table scene: " .. tostring(err))
end

local scheduler = director.getScheduler and director:getScheduler()
if seconds > 0 and scheduler and scheduler.scheduleScriptFunc then
    local elapsed, frames = 0, 0
    local entry
    entry = scheduler:scheduleScriptFunc(function(dt)
        elapsed = elapsed + dt
        frames = frames + 1
        if elapsed >= seconds then
            scheduler:unscheduleScriptEntry(entry)
            release_print(string.format("demo: %d frames in %.1f s, ending", frames, elapsed))
            director:endToLua()
        end
    end, 0, false)
elseif seconds > 0 then
    release_print("demo: no script scheduler in this build; the host ends the run")
end

return 0
