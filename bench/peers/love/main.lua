-- The game's frame as a LOVE 11 program is usually written: one draw per
-- image, tile and glyph through quads, one love.graphics.line per grid line,
-- 12 frames per second. Same images, same layout; the five sounds are loaded
-- as the game loads them.
--   love bench/peers/love DATA_DIR title|full
local TILE, COLUMNS, ROWS, TILE_KINDS = 32, 6, 13, 6
local GLYPH_FIRST, GLYPH_COUNT, BIRD = 32, 92, 8
local ORIGIN_X, ORIGIN_Y = 20, 8
local FRAME_SECONDS = 1 / 12
local SOUNDS = {"summ.wav", "put.wav", "remix.wav", "gameover.wav", "bonus.wav"}
local BIRDS = {{128, 32}, {136, 32}, {136, 40}, {120, 40}, {160, 32}, {168, 32}, {168, 40}, {152, 40}}

local full = false
local tick = 0
local seed = 1234
local images, quads, sounds = {}, {}, {}
local glyphWidth

-- The data directory lies outside LOVE's file system: read it with Lua's io.
local function fileData(dir, name)
  local file = assert(io.open(dir .. "/" .. name, "rb"))
  local bytes = file:read("*a")
  file:close()
  return love.filesystem.newFileData(bytes, name)
end

local function random()
  seed = (seed * 1664525 + 1013904223) % 4294967296
  return math.floor(seed / 256) / 16777216
end

local function strip(image, width, height, count)
  local list = {}
  for i = 0, count - 1 do
    list[i] = love.graphics.newQuad(i * width, 0, width, height, image:getDimensions())
  end
  return list
end

function love.load(arg)
  local dir = arg[1]
  full = arg[2] == "full"
  for _, name in ipairs({"back.png", "birds.png", "slk_pixmonsis2.png", "silokfont.png"}) do
    images[name] = love.graphics.newImage(fileData(dir, name))
    images[name]:setFilter("nearest", "nearest")
  end
  for _, name in ipairs(SOUNDS) do sounds[name] = love.audio.newSource(fileData(dir, name), "static") end
  local font = images["silokfont.png"]
  glyphWidth = math.floor(font:getWidth() / GLYPH_COUNT)
  quads.tiles = strip(images["slk_pixmonsis2.png"], TILE, TILE, 12)
  quads.birds = strip(images["birds.png"], BIRD, BIRD, 7)
  quads.glyphs = strip(font, glyphWidth, font:getHeight(), GLYPH_COUNT)
end

local function text(s, x, y)
  local font = images["silokfont.png"]
  for i = 1, #s do
    local glyph = s:byte(i) - GLYPH_FIRST
    if glyph >= 0 and glyph < GLYPH_COUNT then love.graphics.draw(font, quads.glyphs[glyph], x, y) end
    x = x + glyphWidth
  end
end

local function tile(kind, column, row)
  local frame = tick >= 4 and kind - 1 + TILE_KINDS or kind - 1
  love.graphics.draw(images["slk_pixmonsis2.png"], quads.tiles[frame], column * TILE, row * TILE)
end

local function grid()
  for i = 0, ROWS do
    love.graphics.setColor((255 - 16 * i) / 255, 16 * i / 255, 1)
    love.graphics.line(0.5, TILE * i + 0.5, COLUMNS * TILE + 0.5, TILE * i + 0.5)
  end
  for j = 0, COLUMNS do love.graphics.line(TILE * j + 0.5, 0.5, TILE * j + 0.5, ROWS * TILE + 0.5) end
end

local function birds()
  if math.floor(love.timer.getTime() * 1000) % 12000 <= 6000 then return end
  for _, bird in ipairs(BIRDS) do
    love.graphics.draw(images["birds.png"], quads.birds[tick], 2 * tick + bird[1], bird[2])
  end
end

local function title()
  text("IVIorblin", 14, 16)
  text("  Tessels", 12, 32)
  local blue, green, red = random(), random(), random()
  love.graphics.setColor(red, green, blue)
  for entry = 1, 10 do
    text(string.format("%02d: 0", entry), 0, 100 + 20 * (entry - 1))
  end
  love.graphics.setColor(1, 1, 1)
  if tick < 4 then return end
  text("PRESS SPACE", -2, 320)
  text(" TO START", -2, 336)
end

function love.draw()
  love.graphics.clear(0, 0, 0)
  love.graphics.translate(ORIGIN_X, ORIGIN_Y)
  love.graphics.setColor(1, 1, 1)
  love.graphics.draw(images["back.png"], 0, 0)
  birds()
  grid()
  love.graphics.setColor(1, 1, 1)
  if full then
    for row = 0, ROWS - 1 do
      for column = 0, COLUMNS - 1 do tile((column + 2 * row) % TILE_KINDS + 1, column, row) end
    end
  else
    for row = -1, -3, -1 do tile(1, 3, row) end
  end
  text("score ", 4, 424)
  text("0", 4, 444)
  if not full then title() end
end

-- LOVE's own loop draws as fast as it can; a 12-frame game sleeps instead.
function love.run()
  love.load(love.arg.parseGameArguments(arg))
  love.timer.step()
  local nextFrame = love.timer.getTime()
  return function()
    love.event.pump()
    for name in love.event.poll() do
      if name == "quit" then return 0 end
    end
    tick = tick == 6 and 0 or tick + 1
    love.graphics.origin()
    love.draw()
    love.graphics.present()
    nextFrame = nextFrame + FRAME_SECONDS
    local wait = nextFrame - love.timer.getTime()
    if wait > 0 then love.timer.sleep(wait) end
  end
end
