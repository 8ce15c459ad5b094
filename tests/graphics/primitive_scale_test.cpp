// Lines, points, ovals and polygons on desktops of 1, 2 and 3 pixels per game
// unit: at every scale each covers the same game pixels, each of them a whole
// block of scale x scale frame buffer pixels. Each scale is a window of its
// own on the test's own X server, whose Xft.dpi gives the desktop's scale.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/device.h"
#include "host/glfw_game.h"
#include "tests/support/private_x_server.h"

namespace {

// At scale s the frame buffer must be exactly 64s x 48s pixels, or ReadCoverage gives nothing.
constexpr int GAME_WIDTH = 64, GAME_HEIGHT = 48;
constexpr int SCALES[] = {1, 2, 3};

// A named draw, run on a device whose matrix, colour and alpha DrawAtScale has just reset.
struct PrimitiveCase {
    const char* name;
    std::function<void(gxtkGraphics*)> draw;
};

// No line passes exactly between two pixels: which of the two Mesa takes
// varies from line to line.
const PrimitiveCase CASES[] = {
    {"HorizontalLine", [](gxtkGraphics* d) { d->DrawLine(50, 20, 54, 20); }},
    {"HorizontalLineLeftwards", [](gxtkGraphics* d) { d->DrawLine(54, 22, 50, 22); }},
    {"VerticalLine", [](gxtkGraphics* d) { d->DrawLine(30, 10, 30, 14); }},
    {"VerticalLineUpwards", [](gxtkGraphics* d) { d->DrawLine(33, 14, 33, 10); }},
    {"Diagonal", [](gxtkGraphics* d) { d->DrawLine(10, 10, 14, 14); }},
    {"ShallowLine", [](gxtkGraphics* d) { d->DrawLine(5, 30, 17, 34); }},
    {"SteepLineUpwards", [](gxtkGraphics* d) { d->DrawLine(40, 40, 37, 30); }},
    {"LineBetweenPixelCentres", [](gxtkGraphics* d) { d->DrawLine(2.5f, 40.25f, 19.75f, 45.5f); }},
    {"LineUnderATransform",
     [](gxtkGraphics* d) {
         // A rotating and scaling matrix. DrawAtScale resets the matrix before each case, so it
         // does not carry over.
         d->SetMatrix(1.5f, 0.5f, -0.5f, 1.5f, 3, 2);
         d->DrawLine(10, 10, 20, 14);
     }},
    {"GridOfLines",
     [](gxtkGraphics* d) {
         for (int i = 0; i <= 4; ++i) d->DrawLine(8, 8 + 4 * i, 24, 8 + 4 * i);
         for (int j = 0; j <= 4; ++j) d->DrawLine(8 + 4 * j, 8, 8 + 4 * j, 24);
     }},
    {"Point", [](gxtkGraphics* d) { d->DrawPoint(7, 7); }},
    {"PointsOffPixelCentres",
     [](gxtkGraphics* d) {
         d->DrawPoint(20.7f, 3.2f);
         d->DrawPoint(25.2f, 3.7f);
     }},
    {"Oval", [](gxtkGraphics* d) { d->DrawOval(20, 20, 13, 9); }},
    {"LargeOval", [](gxtkGraphics* d) { d->DrawOval(3.5f, 2.25f, 50, 40); }},
    {"Triangle",
     [](gxtkGraphics* d) {
         // DrawPoly takes flat x, y pairs, so three pairs make this triangle.
         d->DrawPoly(Array<float>({10.f, 5.f, 30.f, 12.f, 14.f, 30.f}));
     }},
    {"TriangleWithEdgesThroughPixelCentres",
     [](gxtkGraphics* d) {
         d->DrawPoly(Array<float>({0.f, 0.f, 8.f, 0.f, 0.f, 8.f}));
         d->DrawPoly(Array<float>({20.f, 0.f, 20.f, 8.f, 12.f, 8.f}));
     }},
    {"Quadrilateral",
     [](gxtkGraphics* d) {
         d->DrawPoly(Array<float>({30.f, 5.f, 50.f, 9.f, 47.f, 25.f, 33.f, 20.f}));
     }},
    {"SquareWithEdgesThroughPixelCentres",
     [](gxtkGraphics* d) {
         d->DrawPoly(Array<float>({40.5f, 30.5f, 44.5f, 30.5f, 44.5f, 34.5f, 40.5f, 34.5f}));
     }},
    {"ConcaveHexagon",
     [](gxtkGraphics* d) {
         d->DrawPoly(Array<float>({20.f, 20.f, 40.f, 22.f, 30.f, 28.f, 42.f, 40.f, 22.f, 38.f, 26.f, 30.f}));
     }},
    {"PolygonOfOnePoint",
     [](gxtkGraphics* d) {
         // A single pair must still light at least one pixel, since the test requires that of
         // every case.
         d->DrawPoly(Array<float>({12.f, 40.f}));
     }},
    {"PolygonOfTwoPoints",
     [](gxtkGraphics* d) {
         d->DrawPoly(Array<float>({12.f, 42.f, 30.f, 46.f}));
     }},
    {"PolygonsOfTwoPointsOnPixelCorners",
     [](gxtkGraphics* d) {
         // Endpoints on whole coordinates, which are pixel corners. The last line runs leftwards
         // and upwards.
         d->DrawPoly(Array<float>({5.f, 44.f, 15.f, 44.f}));
         d->DrawPoly(Array<float>({50.f, 30.f, 50.f, 40.f}));
         d->DrawPoly(Array<float>({60.f, 40.f, 56.f, 30.f}));
     }},
};

// The game pixels a case covers, top row first; empty when some block of the
// frame buffer is not all one colour.
using Coverage = std::vector<bool>;

// For each game pixel it compares every frame buffer pixel of the scale x scale block with the
// block's top-left one. At scale 2, game pixel 3,1 covers x 6 to 7 and y 2 to 3, visited by i = 0
// to 3 as offsets (i % 2, i / 2). A game pixel counts as covered when that colour is not black.
Coverage ReadCoverage(GLFWwindow* window, int scale) {
    int width = 0, height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    if (width != GAME_WIDTH * scale || height != GAME_HEIGHT * scale) return {};
    std::vector<uint32_t> rows(static_cast<size_t>(width) * height);
    // Read as one 32-bit word on a little-endian host, BGRA bytes give 0xAARRGGBB, and the mask
    // drops the alpha.
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    // GL rows run bottom-up.
    auto at = [&](int x, int y) { return rows[static_cast<size_t>(height - 1 - y) * width + x] & 0xFFFFFF; };
    Coverage coverage;
    for (int y = 0; y < GAME_HEIGHT; ++y) {
        for (int x = 0; x < GAME_WIDTH; ++x) {
            uint32_t corner = at(x * scale, y * scale);
            for (int i = 0; i < scale * scale; ++i) {
                if (at(x * scale + i % scale, y * scale + i / scale) != corner) return {};
            }
            coverage.push_back(corner != 0);
        }
    }
    return coverage;
}

// One character per game pixel, with a newline after every row of 64, so a failed comparison
// prints both pictures.
std::string Picture(const Coverage& coverage) {
    std::string picture;
    for (size_t i = 0; i < coverage.size(); ++i) {
        picture += coverage[i] ? '#' : '.';
        if ((i + 1) % GAME_WIDTH == 0) picture += '\n';
    }
    return picture;
}

// Every case at one scale: a window, a device and a GLFW of their own.
std::vector<Coverage> DrawAtScale(PrivateXServer& server, int scale) {
    std::vector<Coverage> coverages;
    if (!server.MergeResources("Xft.dpi: " + std::to_string(96 * scale) + "\n") || !glfwInit()) return {};
    {
        VxTalvexGame host;
        host.ReadDesktopMode();
        host.OpenWindow(GAME_WIDTH, GAME_HEIGHT, GAME_WINDOW_FLAGS);
        gxtkGraphics* device = new gxtkGraphics;
        for (const PrimitiveCase& c : CASES) {
            // Each case starts from an identity matrix, a black clear and opaque white, so no case
            // depends on the one before it.
            device->BeginRender();
            device->SetMatrix(1, 0, 0, 1, 0, 0);
            device->Clear(0, 0, 0);
            device->SetAlpha(1);
            device->SetColor(255, 255, 255);
            c.draw(device);
            device->EndRender();
            // Waits for the draw to finish before the pixels are read back.
            glFinish();
            coverages.push_back(ReadCoverage(host.Window(), scale));
        }
    }
    glfwTerminate();
    return coverages;
}

TEST(PrimitiveScale, EveryWholeScaleCoversTheGamePixelsOfScaleOne) {
    PrivateXServer server("640x480");
    ASSERT_TRUE(server.Running());
    std::vector<std::vector<Coverage>> by_scale;
    for (int scale : SCALES) {
        by_scale.push_back(DrawAtScale(server, scale));
        // Stops before any indexing by case if a scale failed to draw.
        ASSERT_EQ(by_scale.back().size(), std::size(CASES)) << "scale " << scale;
    }
    for (size_t i = 0; i < std::size(CASES); ++i) {
        SCOPED_TRACE(CASES[i].name);
        const Coverage& at_one = by_scale[0][i];
        ASSERT_FALSE(at_one.empty());
        // Scale 1 must draw something, or matching pictures at every scale would prove nothing.
        EXPECT_NE(Picture(at_one).find('#'), std::string::npos) << "nothing drawn";
        for (size_t s = 1; s < std::size(SCALES); ++s) {
            EXPECT_FALSE(by_scale[s][i].empty()) << "blocks of scale " << SCALES[s] << " split";
            EXPECT_EQ(Picture(by_scale[s][i]), Picture(at_one)) << "scale " << SCALES[s];
        }
    }
}

}  // namespace
