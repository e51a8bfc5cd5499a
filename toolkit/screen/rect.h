#pragma once
// A place and size in whatever unit its user keeps (dialog units in window definitions, pixels on
// screen).
namespace rt {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace rt
