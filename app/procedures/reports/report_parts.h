#pragma once
// Shorthands the report definitions are written in. Lengths in thousandths of an inch.
#include "toolkit/report/report_def.h"

#include <string>
#include <vector>

namespace reportdefs {

struct Style {
    bool bold = false;
    int points = 0; // 0: the report's
};

inline constexpr Style Bold{true, 0};

// A variable through its picture, optionally in a field of its own width and height.
inline rt::ReportControlDef field(int x, int y, std::string name, std::string picture,
                                  Style style = {}, int w = 0, int h = 0) {
    return {.kind = rt::ReportControlKind::Variable,
            .place = {x, y, w, h},
            .name = std::move(name),
            .picture = std::move(picture),
            .font = {"", style.points, style.bold}};
}

inline rt::ReportControlDef label(int x, int y, std::string text, Style style = {}) {
    return {.kind = rt::ReportControlKind::Constant,
            .place = {x, y, 0, 0},
            .text = std::move(text),
            .font = {"", style.points, style.bold}};
}

inline rt::ReportControlDef box(int x, int y, int w, int h) {
    return {.kind = rt::ReportControlKind::Box, .place = {x, y, w, h}};
}

inline rt::ReportControlDef rule(int x, int y, int length) {
    return {.kind = rt::ReportControlKind::Line, .place = {x, y, length, 0}};
}

inline rt::ReportControlDef pageNumber(int x, int y, int w = 0, int h = 0) {
    return {.kind = rt::ReportControlKind::PageNumber, .place = {x, y, w, h}, .picture = "n7"};
}

// The owner's personal data in its box, put first in a page header, at its top left.
inline void putPersonalData(rt::BandDef& header) {
    const std::vector<rt::ReportControlDef> owner = {
        field(156, 52, "PER:YOURCOMPANY", "s35"),
        field(156, 208, "PER:YOURNAME", "s30"),
        field(156, 365, "PER:YOURADDRESS1", "s35"),
        field(156, 521, "PER:YOURADDRESS2", "s35"),
        field(156, 677, "PER:CITY", "s20"),
        field(1458, 677, "PER:STATE", "s2"),
        // Far enough right that a state of two wide capitals ("MN", "WY") prints whole.
        field(1771, 677, "PER:ZIPCODE", "s15"),
        field(156, 833, "PER:COUNTRY", "s15"),
        box(0, 0, 2656, 1042),
    };
    header.controls.insert(header.controls.begin(), owner.begin(), owner.end());
}

// An empty page band at its place on the page.
inline rt::BandDef pageBand(rt::BandKind kind, rt::ReportRect place) {
    return {.kind = kind, .place = place};
}

} // namespace reportdefs
