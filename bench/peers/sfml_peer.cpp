// The game's frame as an SFML 2.5 program is usually written: one sprite
// draw per image, tile and glyph, one vertex-array draw per grid line, the
// frame rate held by setFramerateLimit. Same images, same layout, same
// 12 frames per second; the five sounds are loaded as the game loads them.
//   sfml_peer DATA_DIR title|full
#include <SFML/Audio.hpp>
#include <SFML/Graphics.hpp>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr int TILE = 32;
constexpr int COLUMNS = 6;
constexpr int ROWS = 13;
constexpr int TILE_KINDS = 6;
constexpr int GLYPH_FIRST = 32;
constexpr int GLYPH_COUNT = 92;
constexpr int BIRD = 8;
const sf::Vector2f ORIGIN(20, 8);
const char* const SOUNDS[] = {"summ.wav", "put.wav", "remix.wav", "gameover.wav", "bonus.wav"};
// Base positions of the eight birds; Birds adds 2 * tick to x, so the flock drifts right as the
// animation advances.
const sf::Vector2i BIRDS[] = {{128, 32}, {136, 32}, {136, 40}, {120, 40},
                              {160, 32}, {168, 32}, {168, 40}, {152, 40}};

uint32_t seed = 1234;

// A linear congruential step on the fixed seed, so every run draws the same colours; the top 24
// bits scaled by 2^-24 give [0, 1). From 1234 the first value is 11984094 / 16777216, about 0.714.
float Random() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) * (1.0f / 16777216.0f);
}

// One sprite is reused for every image draw, so each draw resets its texture, rectangle, position
// and colour first. tick runs 0..6 and picks the animation frame.
struct Peer {
    sf::RenderWindow& window;
    sf::Texture back, birds, tiles, font;
    sf::Sprite sprite;
    int glyph_width = 0;
    int tick = 0;

    void Image(const sf::Texture& texture, sf::IntRect source, float x, float y, sf::Color color) {
        sprite.setTexture(texture);
        sprite.setTextureRect(source);
        sprite.setPosition(ORIGIN + sf::Vector2f(x, y));
        sprite.setColor(color);
        window.draw(sprite);
    }

    // A character outside the 92 glyphs draws nothing but still advances x, so text keeps its
    // spacing. 'A' (65) is glyph 33, read from x = 33 * glyph_width.
    void Text(const std::string& text, float x, float y, sf::Color color) {
        for (char c : text) {
            int glyph = static_cast<unsigned char>(c) - GLYPH_FIRST;
            if (glyph >= 0 && glyph < GLYPH_COUNT) {
                Image(font, {glyph * glyph_width, 0, glyph_width, static_cast<int>(font.getSize().y)}, x, y,
                      color);
            }
            x += glyph_width;
        }
    }

    // The half-pixel offset puts a one-pixel line on pixel centres.
    void Line(float x1, float y1, float x2, float y2, sf::Color color) {
        sf::Vertex line[] = {sf::Vertex(ORIGIN + sf::Vector2f(x1 + 0.5f, y1 + 0.5f), color),
                             sf::Vertex(ORIGIN + sf::Vector2f(x2 + 0.5f, y2 + 0.5f), color)};
        window.draw(line, 2, sf::Lines);
    }

    // kind runs 1..6; ticks 4..6 use the second row of six frames. For kind 3 at tick 5 the frame
    // is 8, read from x 256.
    void Tile(int kind, int column, int row) {
        int frame = tick >= 4 ? kind - 1 + TILE_KINDS : kind - 1;
        Image(tiles, {frame * TILE, 0, TILE, TILE}, column * TILE, row * TILE, sf::Color::White);
    }

    // The vertical lines reuse the colour left by the last horizontal one (i = 13: 47, 208, 255).
    void Grid() {
        sf::Color color;
        for (int i = 0; i <= ROWS; ++i) {
            color = sf::Color(255 - 16 * i, 16 * i, 255);
            Line(0, TILE * i, COLUMNS * TILE, TILE * i, color);
        }
        for (int j = 0; j <= COLUMNS; ++j) Line(TILE * j, 0, TILE * j, ROWS * TILE, color);
    }

    void Birds(int elapsed_ms) {
        // Birds are hidden for the first 6000 ms of every 12 s cycle, 6000 included.
        if (elapsed_ms % 12000 <= 6000) return;
        for (const sf::Vector2i& bird : BIRDS) {
            Image(birds, {tick * BIRD, 0, BIRD, BIRD}, 2 * tick + bird.x, bird.y, sf::Color::White);
        }
    }

    void Title() {
        Text("IVIorblin", 14, 16, sf::Color::White);
        Text("  Tessels", 12, 32, sf::Color::White);
        // Three draws per frame, so the score colour changes every frame.
        float blue = Random(), green = Random(), red = Random();
        sf::Color color(255 * red, 255 * green, 255 * blue);
        for (int entry = 1; entry <= 10; ++entry) {
            std::string number = (entry < 10 ? "0" : "") + std::to_string(entry);
            Text(number + ": 0", 0, 100 + 20 * (entry - 1), color);
        }
        if (tick < 4) return;
        Text("PRESS SPACE", -2, 320, sf::Color::White);
        Text(" TO START", -2, 336, sf::Color::White);
    }

    void Frame(bool full, int elapsed_ms) {
        window.clear(sf::Color::Black);
        Image(back, {0, 0, static_cast<int>(back.getSize().x), static_cast<int>(back.getSize().y)}, 0, 0,
              sf::Color::White);
        Birds(elapsed_ms);
        Grid();
        // The full layout fills all 13 x 6 cells; the title layout instead draws three tiles above
        // the grid in column 3.
        for (int row = 0; row < ROWS && full; ++row) {
            for (int column = 0; column < COLUMNS; ++column)
                Tile((column + 2 * row) % TILE_KINDS + 1, column, row);
        }
        if (!full) {
            for (int row = -1; row >= -3; --row) Tile(1, 3, row);
        }
        Text("score ", 4, 424, sf::Color::White);
        Text("0", 4, 444, sf::Color::White);
        if (!full) Title();
        window.display();
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    std::string data = argv[1];
    // Any mode other than "full" draws the title screen.
    bool full = std::strcmp(argv[2], "full") == 0;
    sf::RenderWindow window(sf::VideoMode(240, 480), "sfml peer", sf::Style::Titlebar | sf::Style::Close);
    window.setFramerateLimit(12);
    Peer peer{window, {}, {}, {}, {}, {}, 0, 0};
    if (!peer.back.loadFromFile(data + "/back.png") || !peer.birds.loadFromFile(data + "/birds.png") ||
        !peer.tiles.loadFromFile(data + "/slk_pixmonsis2.png") ||
        !peer.font.loadFromFile(data + "/silokfont.png")) {
        return 1;
    }
    // The font texture holds 92 glyphs side by side, all of one width.
    peer.glyph_width = static_cast<int>(peer.font.getSize().x) / GLYPH_COUNT;
    sf::SoundBuffer sounds[5];
    for (int i = 0; i < 5; ++i) sounds[i].loadFromFile(data + "/" + SOUNDS[i]);
    sf::Clock clock;
    while (window.isOpen()) {
        sf::Event event;
        while (window.pollEvent(event)) {
            if (event.type == sf::Event::Closed) window.close();
        }
        // tick steps 1, 2, ..., 6, 0 and repeats, seven values per cycle.
        peer.tick = peer.tick == 6 ? 0 : peer.tick + 1;
        peer.Frame(full, clock.getElapsedTime().asMilliseconds());
    }
    return 0;
}
