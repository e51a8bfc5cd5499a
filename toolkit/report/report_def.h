#pragma once
// Declarative report definitions: the bands of a report in their printing order, each with its
// controls. Every length is in thousandths of an inch. Page bands (page header, page footer, page
// form) stand at their own place on the page; the other bands flow one below the other in the
// report area, and a control is placed from the top left corner of its band.
//
// Bands are numbered from 0 in the order they stand in `bands`. A group is a group header, one or
// more details and a group footer, standing in that order: the header prints before the first
// detail of every run of details with the same value of its break variable, the footer after the
// last one.
#include <string>
#include <vector>

namespace rt {

struct ReportRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const ReportRect&, const ReportRect&) = default;
};

struct ReportFont {
    std::string family; // empty: the report's
    int points = 0;     // 0: the report's
    bool bold = false;  // weight 700
};

enum class ReportControlKind {
    Variable,   // `name` shown through `picture`
    Constant,   // `text` as it stands
    TextBox,    // `name` wrapped inside the control's width and height (whole lines only)
    Box,        // the outline of the control's rectangle
    Line,       // from (x, y) to (x + w, y + h)
    PageNumber, // the page number through `picture`, from 1 in every run
    RunningSum, // in a group footer: the sum of `name` over the group's details, through `picture`
    Image,      // `name`'s text is a picture's file bytes (PNG, JPEG, ...), drawn as large as the
                // control's rectangle holds it in its proportions, centred; nothing when empty
};

// A text control with a width is cut to it: text to the characters that fit, left aligned;
// numbers are right aligned in it. Without a width, a number picture's field is its width in
// digits. Texts are also cut to their picture's characters.
struct ReportControlDef {
    ReportControlKind kind = ReportControlKind::Constant;
    ReportRect place;
    std::string text;    // constant text
    std::string name;    // the bound variable: a dictionary field ("KIT:TOTAL") or a caller's own
    std::string picture; // "s35", "n10.2", "d4", "n7"; empty: the value as it stands
    ReportFont font;
};

enum class BandKind { PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, PageForm };

enum ReportBandAttr : unsigned {
    BandAttrNone = 0,
    BandKeepWithNext = 1, // group header: never alone at the foot of a page
};

struct BandDef {
    BandKind kind = BandKind::Detail;
    // Page bands: their place on the page. Flowing bands: x from the report area's left edge, w
    // the width of one band across, h the height (0: as tall as the controls need).
    ReportRect place;
    unsigned attrs = BandAttrNone;
    std::string breakOn; // group header: the break variable
    int across = 1;      // detail: bands side by side in one row of the report area
    std::vector<ReportControlDef> controls;
};

struct ReportDef {
    std::string name;  // "PRINTVENDOR"
    std::string title; // read and set by the run; the document's name when printed
    ReportRect area;   // the report (detail) area on the page
    ReportFont font{"Times New Roman", 9, false};
    std::vector<BandDef> bands;
};

} // namespace rt
