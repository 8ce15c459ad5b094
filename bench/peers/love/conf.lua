-- A 240 x 480 window like the game's; the modules a game of this kind uses.
function love.conf(t)
  t.window.title = "love peer"
  t.window.width = 240
  t.window.height = 480
  t.window.resizable = false
  t.modules.joystick = false
  t.modules.physics = false
  t.modules.video = false
end
