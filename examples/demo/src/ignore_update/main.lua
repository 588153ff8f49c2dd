-- The demo game: a small card table. It ends itself after a few seconds so
-- that unattended runs (CI, servers) finish on their own.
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

-- A card table: felt, five cards dealt from the deck and turned face up by
-- actions, a title, and a button that turns them over when clicked.
local CARDS = {
    {rank = "A", suit = "spades"}, {rank = "K", suit = "hearts"}, {rank = "Q", suit = "diamonds"},
    {rank = "J", suit = "clubs"}, {rank = "10", suit = "hearts"},
}

local function after(seconds, fn)
    local scheduler = director:getScheduler()
    local entry
    entry = scheduler:scheduleScriptFunc(function()
        scheduler:unscheduleScriptEntry(entry)
        fn()
    end, seconds, false)
end

-- Runs fn once `frames` more frames were drawn.
local function afterFrames(frames, fn)
    local scheduler = director:getScheduler()
    local entry
    entry = scheduler:scheduleScriptFunc(function()
        frames = frames - 1
        if frames <= 0 then
            scheduler:unscheduleScriptEntry(entry)
            fn()
        end
    end, 0, false)
end

local function buildTable()
    if not (cc.Scene and cc.LayerColor and cc.MoveTo and cc.Label) then
        return
    end
    local size = director:getWinSize()
    local scene = cc.Scene:create()
    local felt = cc.LayerColor:create({r = 20, g = 100, b = 45, a = 255})
    scene:addChild(felt)

    local title = cc.Label:createWithSystemFont("Varnokt card table", "Arial", 40)
    title:setPosition(size.width / 2, size.height - 60) -- labels stand by their middle
    title:setTextColor({r = 250, g = 236, b = 180, a = 255})
    title:enableShadow({r = 0, g = 0, b = 0, a = 160}, {width = 2, height = -2}, 0)
    felt:addChild(title, 2)

    local status = cc.Label:createWithSystemFont("Dealing...", "Arial", 24)
    status:setPosition(size.width / 2, 60)
    felt:addChild(status, 2)

    local deck = cc.Sprite:create("card_back.png")
    deck:setPosition(110, size.height / 2 + 20)
    felt:addChild(deck, 1)

    local cards, faceUp = {}, false
    -- The cards turn once they all landed and 1.2 s passed, whichever comes last.
    local landing, waited, startTurning = #CARDS, false, nil
    local function landed()
        landing = landing - 1
        if landing == 0 and waited then startTurning() end
    end
    for i, info in ipairs(CARDS) do
        local card = cc.Sprite:create("card_back.png")
        card:setPosition(110, size.height / 2 + 20)
        felt:addChild(card, 2)
        local rank = cc.Label:createWithSystemFont(info.rank, "Arial", 26)
        local red = info.suit == "hearts" or info.suit == "diamonds"
        rank:setTextColor(red and {r = 200, g = 30, b = 40, a = 255} or {r = 25, g = 25, b = 30, a = 255})
        rank:setPosition(24, 114) -- in the card's top left corner
        rank:setVisible(false)
        card:addChild(rank)
        cards[i] = {sprite = card, rank = rank, face = "card_" .. info.suit .. ".png"}
        local move = cc.EaseOut:create(cc.MoveTo:create(0.3 + 0.12 * i, {x = 260 + (i - 1) * 120, y = 340}), 2.0)
        card:runAction(cc.Sequence:create(move, cc.CallFunc:create(landed)))
    end

    -- An unplayable card lies apart, drawn grey through a filter.
    if cc.FilteredSpriteWithOne and cc.GrayFilter then
        local unplayable = cc.FilteredSpriteWithOne:create("card_back.png")
        unplayable:setFilter(cc.GrayFilter:create())
        unplayable:setPosition(850, 140)
        felt:addChild(unplayable, 1)
    end

    -- Turning a card: it narrows to nothing, shows its other side, widens again.
    local function turn(card, showFace, turned)
        card.sprite:runAction(cc.ScaleTo:create(0.15, 0, 1))
        after(0.16, function()
            card.sprite:setTexture(showFace and card.face or "card_back.png")
            card.rank:setVisible(showFace)
            card.sprite:runAction(cc.Sequence:create(cc.ScaleTo:create(0.15, 1, 1), cc.CallFunc:create(turned)))
        end)
    end
    -- Says so once every card is turned and a few frames showed them (tests take screenshots then).
    local function turnAll()
        faceUp = not faceUp
        local left = #cards
        for _, card in ipairs(cards) do
            turn(card, faceUp, function()
                left = left - 1
                if left == 0 then
                    afterFrames(3, function()
                        release_print("demo: cards shown " .. (faceUp and "face up" or "face down"))
                    end)
                end
            end)
        end
    end
    startTurning = function()
        turnAll()
        status:setString("Click the button to turn the cards")
        release_print("demo: cards dealt and turned")
    end
    after(1.2, function()
        waited = true
        if landing == 0 then startTurning() end
    end)

    -- The selected card wears a vector outline that follows it; a tap on a card selects it.
    local selected = cards[1]
    local outline = cc.NVGDrawNode and cc.NVGDrawNode:create()
    if outline then
        outline:setLineWidth(4)
        felt:addChild(outline, 3)
        local drawn
        director:getScheduler():scheduleScriptFunc(function()
            local box = selected.sprite:getBoundingBox()
            local key = string.format("%d %d %d %d", box.x, box.y, box.width, box.height)
            if key ~= drawn then
                drawn = key
                outline:drawRect({x = box.x - 5, y = box.y - 5, width = box.width + 10, height = box.height + 10},
                    {r = 1, g = 0.84, b = 0.2, a = 1})
            end
        end, 0, false)
    end
    local function cardAt(at)
        for _, card in ipairs(cards) do
            local box = card.sprite:getBoundingBox()
            if at.x >= box.x and at.x <= box.x + box.width and at.y >= box.y and at.y <= box.y + box.height then
                return card
            end
        end
    end

    -- The button is a menu item; a listener ahead of the scene's ones notes
    -- where each touch lands (and selects cards) without claiming the rest.
    local lastTouch = {x = 0, y = 0}
    local tracker = cc.EventListenerTouchOneByOne:create()
    tracker:registerScriptHandler(function(touch)
        local at = touch:getLocation()
        lastTouch = at
        local card = cardAt(at)
        if card then
            selected = card
            return true
        end
        return false
    end, 40) -- the touch-began handler kind
    felt:getEventDispatcher():addEventListenerWithFixedPriority(tracker, -1)

    local normal = cc.Sprite:create("button.png")
    local pressed = cc.Sprite:create("button.png")
    pressed:setColor({r = 255, g = 220, b = 160})
    local button = cc.MenuItemSprite:create(normal, pressed)
    button:setPosition(size.width / 2, 150)
    local caption = cc.Label:createWithSystemFont("Turn cards", "Arial", 26)
    caption:setPosition(100, 32) -- the middle of the 200 x 64 button
    caption:setTextColor({r = 60, g = 30, b = 0, a = 255})
    button:addChild(caption, 1)
    local menu = cc.Menu:create(button)
    menu:setPosition(0, 0)
    felt:addChild(menu, 2)

    local clicks = 0
    button:registerScriptTapHandler(function()
        clicks = clicks + 1
        status:setString(string.format("Button clicked %d time%s", clicks, clicks == 1 and "" or "s"))
        release_print(string.format("demo: button clicked at (%d, %d)", lastTouch.x, lastTouch.y))
        turnAll()
    end)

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
