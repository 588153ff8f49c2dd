-- Run as the main script of a headless host by scripts/write_api_docs.py:
-- prints every class table the script modules hold at run time (and the
-- plain tables of functions beside them), with the functions and numbers
-- each holds itself (inherited ones belong to the base), one line each:
--   registry class NAME BASE       (BASE "-" for none)
--   registry function NAME FUNCTION
--   registry number NAME FIELD VALUE
local lines = {}
local nameOfMetatable = {}
local tables = {}

local function isClass(t)
  return rawget(t, ".isclass") ~= nil and type(getmetatable(t)) == "table"
end

local function add(path, t)
  tables[#tables + 1] = {path = path, t = t}
  if isClass(t) then nameOfMetatable[getmetatable(t)] = path end
end

for _, module in ipairs({"cc", "ccui", "ccs", "sp", "ccexp"}) do
  for key, value in pairs(_G[module]) do
    if type(key) == "string" and type(value) == "table" then add(module .. "." .. key, value) end
  end
end
for key, value in pairs(_G) do
  if type(key) == "string" and type(value) == "table" and (key == "gl" or isClass(value)) then add(key, value) end
end

local function number(value)
  return value == math.huge and "inf" or string.format("%.17g", value)
end

for _, entry in ipairs(tables) do
  local own, base = entry.t, "-"
  if isClass(entry.t) then
    own = getmetatable(entry.t)
    base = nameOfMetatable[getmetatable(own)] or "-"
  end
  lines[#lines + 1] = "class " .. entry.path .. " " .. base
  for key, value in pairs(own) do
    -- Metamethods and the runtime's own entries (".get", "tolua_ubox") are no API.
    if type(key) == "string" and key:sub(1, 2) ~= "__" and key:sub(1, 1) ~= "." and key ~= "tolua_ubox" then
      if type(value) == "function" then
        lines[#lines + 1] = "function " .. entry.path .. " " .. key
      elseif type(value) == "number" then
        lines[#lines + 1] = "number " .. entry.path .. " " .. key .. " " .. number(value)
      end
    end
  end
end
table.sort(lines)
for _, line in ipairs(lines) do release_print("registry " .. line) end
release_print("registry done")
cc.Director:getInstance():endToLua()
