#pragma once
// The vector-drawing kit: a thin layer over Cairo with the calls the
// vector-drawing nodes make. Coordinates are kit units with the origin at the
// top left and y growing down; a frame maps them to the pixels of an
// antialiased, premultiplied ARGB32 image.

#include <cstdint>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace engine {
namespace extension {
namespace vector {

// Straight (not premultiplied) colour; clamped to [0, 1] when painting.
struct Paint {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

// Arc directions as seen on screen (y down).
enum class Winding { CounterClockwise = 1, Clockwise = 2 };

// pixel = scale * unit + offset, on each axis.
struct UnitsToPixels {
    double scaleX = 1.0, scaleY = 1.0;
    double offsetX = 0.0, offsetY = 0.0;
};

class Canvas {
public:
    Canvas() = default;
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Starts a frame on a cleared image of width x height pixels (kept from
    // the last frame when the size is the same). The stroke starts opaque
    // black, width 1; the fill white. False when the image cannot be made.
    bool beginFrame(int width, int height, const UnitsToPixels& mapping);
    // Ends the frame; false when Cairo failed during it. The pixels stay
    // readable until the next frame.
    bool endFrame();

    void beginPath();
    void moveTo(float x, float y);
    void lineTo(float x, float y);
    void closePath();
    void rect(float x, float y, float width, float height);
    // A closed sub-path of its own.
    void ellipse(float cx, float cy, float rx, float ry);
    // Raised to the cubic with the same curve.
    void quadTo(float cx, float cy, float x, float y);
    void bezierTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
    // Angles in radians; joined by a line to the current point when there is one.
    void arc(float cx, float cy, float radius, float a0, float a1, Winding direction);

    void fillColor(const Paint& paint) { _fill = paint; }
    void strokeColor(const Paint& paint) { _stroke = paint; }
    void strokeWidth(float width) { _strokeWidth = width; }
    // Non-zero winding; the path stays for a following stroke.
    void fill();
    // Butt caps, miter joins.
    void stroke();

    // Premultiplied ARGB32 in native byte order, rows top first.
    const std::uint8_t* pixels() const;
    int width() const { return _width; }
    int height() const { return _height; }
    int stride() const { return _stride; }

private:
    void releaseSurface();
    void setSource(const Paint& paint);

    cairo_surface_t* _surface = nullptr;
    cairo_t* _cr = nullptr;
    int _width = 0;
    int _height = 0;
    int _stride = 0;
    Paint _fill{1.0f, 1.0f, 1.0f, 1.0f};
    Paint _stroke;
    float _strokeWidth = 1.0f;
};

} // namespace vector
} // namespace extension
} // namespace engine
