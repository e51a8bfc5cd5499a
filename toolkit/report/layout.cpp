// Band and group layout: a definition's bands placed onto pages, page bands on every page, groups
// with their headers, footers and running sums, text boxes that grow and carry on.
#include "core/values/text.h"
#include "toolkit/report/paper.h"
#include "toolkit/report/report_impl.h"

#include <QBuffer>
#include <QImageReader>
#include <QTextLayout>
#include <cmath>

namespace rt {

// Turns the definition into bands, groups and fonts, stopping at the first mistake with a message
// that names the band. Groups and page bands are remembered by their position in the definition.
// That works because each pass adds exactly one band, so this has to start with no bands read yet.
bool Report::Impl::build(const ReportDef& def, const std::vector<ReportVariable>& variables) {
    name = def.name;
    title = def.title;
    area = def.area;
    const QString family = QString::fromStdString(def.font.family);
    Group* group = nullptr; // the group whose bands are being read
    for (std::size_t n = 0; n < def.bands.size(); ++n) {
        const BandDef& bd = def.bands[n];
        const std::string where = "band " + std::to_string(n) + " of " + def.name;
        Band band{bd.kind, bd.place, 0, bd.attrs, std::max(1, bd.across), -1, {}};
        // Columns are stepped by the band's width, so without one they would all print on the same
        // spot.
        if (band.across > 1 && band.place.w <= 0)
            return fail(where + " is printed across without a width");
        if (isPageBand(bd.kind)) {
            int& slot = bd.kind == BandKind::PageHeader   ? pageHeader
                        : bd.kind == BandKind::PageFooter ? pageFooter
                                                          : pageForm;
            if (group || slot >= 0)
                return fail(where + " is a second page band of its kind or stands in a group");
            slot = int(n);
        } else if (bd.kind == BandKind::GroupHeader) {
            if (group)
                return fail(where + " begins a group inside a group");
            groups.push_back({});
            // This points into a vector that grows, but stays valid: a second header is refused
            // while a group is being read, and the footer clears the pointer.
            group = &groups.back();
            group->header = int(n);
            group->breakOn = bound(bd.breakOn, variables);
            if (!group->breakOn)
                return fail(where + " breaks on \"" + bd.breakOn + "\", which is bound to nothing");
        } else if (bd.kind == BandKind::GroupFooter) {
            // At least one band has to stand between header and footer: with the header at 2, a
            // footer at 3 is refused and one at 4 is accepted.
            if (!group || group->footer >= 0 || int(n) == group->header + 1)
                return fail(where + " ends no group that has a detail");
            group->footer = int(n);
        }
        if (group)
            band.group = int(groups.size() - 1);
        for (const ReportControlDef& cd : bd.controls) {
            Control c;
            c.kind = cd.kind;
            c.place = cd.place;
            // Family and size each fall back to the report's own when not given. Bold is combined
            // instead, so a control cannot switch off a bold report font.
            c.font =
                fonts.add(cd.font.family.empty() ? family : QString::fromStdString(cd.font.family),
                          cd.font.points > 0 ? cd.font.points : def.font.points,
                          cd.font.bold || def.font.bold);
            if (!bindControl(c, cd, variables))
                return fail(where + ": " + error);
            if (c.kind == ReportControlKind::RunningSum) {
                if (bd.kind != BandKind::GroupFooter)
                    return fail(where + " holds a running sum outside a group footer");
                // The control keeps its index into the group's sources, and the sums use the same
                // index. Each detail adds to the sums, and the footer shows them.
                c.sum = int(group->sources.size());
                group->sources.push_back(c.read);
            }
            band.controls.push_back(std::move(c));
        }
        band.height = bd.place.h > 0 ? bd.place.h : heightOf(band);
        // A band grows only when no height is given, it is not printed across, it is not a page
        // band and it holds a text box. Otherwise its height is fixed from here on.
        band.grows = bd.place.h <= 0 && band.across == 1 && !isPageBand(bd.kind) &&
                     std::any_of(band.controls.begin(), band.controls.end(), [](const Control& c) {
                         return c.kind == ReportControlKind::TextBox;
                     });
        // Needs the complete list of controls, since a field's room depends on its neighbours. An
        // ordinary band without a width reaches to the area's right edge: with an area 7500 wide
        // and the band at 500, that leaves 7000.
        setRooms(band, bd.place.w > 0        ? bd.place.w
                       : isPageBand(bd.kind) ? area.w
                                             : area.w - bd.place.x);
        bands.push_back(std::move(band));
        if (bd.kind == BandKind::GroupFooter)
            group = nullptr;
    }
    if (group)
        return fail("a group of " + def.name + " has no footer");
    // A page item stores its font number in eight bits, so 256 is the most it can tell apart.
    if (fonts.count() > 256)
        return fail(def.name + " uses more than 256 fonts");
    for (Group& g : groups)
        g.sums.assign(g.sources.size(), DecimalSum());
    return true;
}

// Parses the picture and finds the variable once, so that printing only has to call the reader.
// The error text leaves out the band, which build puts in front.
bool Report::Impl::bindControl(Control& c, const ReportControlDef& def,
                               const std::vector<ReportVariable>& variables) {
    if (!def.picture.empty()) {
        c.picture = Picture::parse(def.picture);
        if (!c.picture)
            return fail("\"" + def.picture + "\" is no display picture");
    }
    c.text = QString::fromStdString(def.text);
    const bool needsVariable =
        def.kind == ReportControlKind::Variable || def.kind == ReportControlKind::TextBox ||
        def.kind == ReportControlKind::RunningSum || def.kind == ReportControlKind::Image;
    if (needsVariable) {
        c.read = bound(def.name, variables);
        if (!c.read)
            return fail("\"" + def.name + "\" is bound to nothing");
    }
    return true;
}

int Report::Impl::heightOf(const Band& band) const {
    double height = 0;
    for (const Control& c : band.controls)
        height = std::max(height, bottomOf(c, fonts));
    // Rounded up, so the next band cannot start on the last fraction of this one. A band without
    // controls gets height 0.
    return int(std::ceil(height));
}

// A text field's column ends at its own width, at the next text on its line to its right, at the
// right edge of a box around it, or at the band's edge, whichever comes first: it never runs into
// its neighbour or off the page.
void Report::Impl::setRooms(Band& band, double width) const {
    for (Control& c : band.controls) {
        if (!isTextField(c))
            continue;
        const double gap = fonts.metrics(c.font).horizontalAdvance(QLatin1Char(' '));
        // The room is a right edge measured from the band's left, not a width. It starts no
        // further left than the field itself, so a narrow band gives a width of zero before the
        // neighbours are looked at.
        double end = std::max(width, double(c.place.x));
        if (c.place.w > 0)
            end = std::min(end, double(c.place.x + c.place.w));
        for (const Control& other : band.controls) {
            if (&other == &c)
                continue;
            // A field at 0 with width 3000 and a text at 2000 on its line ends at 1960 when a
            // space is 40 wide. Texts starting at the same x do not limit each other.
            if (showsText(other.kind) && other.place.x > c.place.x && onOneLine(c, other, fonts))
                end = std::min(end, other.place.x - gap);
            const ReportRect& b = other.place;
            if (other.kind == ReportControlKind::Box && b.x <= c.place.x && c.place.x < b.x + b.w &&
                b.y <= c.place.y && c.place.y < b.y + b.h)
                end = std::min(end, b.x + b.w - gap);
        }
        c.room = end;
    }
}

// Prints one band by number. For a detail in a group the order matters: a changed break value
// prints the old footer first, then the header opens the group with sums at zero, and only then is
// the detail added and placed. Adding earlier would put the new row into the old group's footer.
bool Report::Impl::print(int number) {
    if (!isOpen)
        return fail("The report is not open");
    if (number < 0 || number >= int(bands.size()))
        return fail(name + " has no band " + std::to_string(number));
    const Band& band = bands[std::size_t(number)];
    if (isPageBand(band.kind))
        return fail("Band " + std::to_string(number) + " of " + name +
                    " prints on every page by itself");
    // A band outside the groups closes an open group first. A header or footer asked for by number
    // is just placed and changes no group state.
    if (band.group < 0 || band.kind != BandKind::Detail) {
        if (band.group < 0 && !endOpenGroup())
            return false;
        return place(band);
    }
    Group& group = groups[std::size_t(band.group)];
    const std::string value = fold(displayValue(group.breakOn(), nullptr));
    if (group.open && group.value != value && !endGroup(group))
        return false;
    // At most one group is open at a time, so a detail of another group brings out the pending
    // footer.
    for (Group& other : groups)
        if (&other != &group && other.open && !endGroup(other))
            return false;
    // Measured before the header is placed, because the header may need to know the height of the
    // first line. The result is handed on to place, which saves wrapping the text twice.
    const std::optional<Extent> extent =
        band.grows ? std::optional<Extent>(extentOf(band)) : std::nullopt;
    if (!group.open) {
        const Band& header = bands[std::size_t(group.header)];
        // Header and detail must fit together. With 400 left, a header of 300 and a detail of 200,
        // the page is changed before the header; a growing detail counts only up to its first
        // lines.
        if ((header.attrs & BandKeepWithNext) &&
            !room(header.height + (extent ? extent->first : band.height)))
            return false;
        if (!place(header))
            return false;
        // Marked open only once the header is placed, so a failed header leaves no footer owing.
        group.open = true;
        group.value = value;
        std::fill(group.sums.begin(), group.sums.end(), DecimalSum());
    }
    // Values that are not numbers add nothing to the sum.
    for (std::size_t i = 0; i < group.sources.size(); ++i)
        if (const auto amount = numberOf(group.sources[i]()))
            group.sums[i] += *amount;
    return place(band, extent ? &*extent : nullptr);
}

bool Report::Impl::endOpenGroup() {
    for (Group& group : groups)
        if (group.open && !endGroup(group))
            return false;
    return true;
}

bool Report::Impl::endGroup(Group& group) {
    // Cleared before the footer is placed, so a footer that fails is not tried again. The sums are
    // left alone here because the footer still has to show them.
    group.open = false;
    return place(bands[std::size_t(group.footer)]);
}

// Makes sure `height` fits below the last row, on a new page when it does not. A band taller
// than the whole area stands at the top of a page of its own.
bool Report::Impl::room(int height) {
    // A band that ends exactly at the bottom still fits: with the bottom at 10500 and y at 10000,
    // 500 stays and 600 goes to a new page. Testing y against the area's top stops a band that is
    // too tall from leaving an empty page behind. The position does not move here; the caller
    // advances it.
    if (pageOpen && y + height > bottom && y > area.y && !finishPage())
        return false;
    if (!pageOpen)
        beginPage();
    return true;
}

bool Report::Impl::place(const Band& band, const Extent* extent) {
    if (band.grows)
        return placeGrowing(band, extent ? *extent : extentOf(band));
    // The next column of a row already begun. Three across with width 2000 stand at offsets 0,
    // 2000 and 4000, and the fourth call starts a new row. The first column has already moved y
    // below the row, so only rowTop is used. The row is recognised by the band's address, so the
    // bands must not move in memory while printing.
    if (band.across > 1 && row == &band && column + 1 < band.across && pageOpen) {
        ++column;
        layout(band, area.x + band.place.x + column * band.place.w, rowTop);
        return true;
    }
    if (!room(band.height))
        return false;
    // Set after room, which clears the row when it changes the page. Any other kind of band ends
    // the row, so a later band across starts afresh.
    row = band.across > 1 ? &band : nullptr;
    column = 0;
    rowTop = y;
    layout(band, area.x + band.place.x, y);
    y += band.height;
    return true;
}

// The text boxes' lines of a band that grows, and the height they give it.
Extent Report::Impl::extentOf(const Band& band) {
    // Two heights are gathered: the whole band, and the part down to the lowest first line of its
    // boxes. A box at 100 with three lines of 160 gives 580 and 260, unless the band's own height
    // is larger.
    Extent extent;
    double height = band.height, first = band.height;
    for (std::size_t i = 0; i < band.controls.size(); ++i) {
        const Control& c = band.controls[i];
        if (c.kind != ReportControlKind::TextBox)
            continue;
        std::vector<BoxLine> lines = boxLines(c, int(i), true);
        if (!lines.empty()) {
            height = std::max(height, c.place.y + lines.back().top + lines.back().height);
            first = std::max(first, c.place.y + lines.front().top + lines.front().height);
        }
        extent.lines.insert(extent.lines.end(), std::make_move_iterator(lines.begin()),
                            std::make_move_iterator(lines.end()));
    }
    // Boxes side by side are merged from top to bottom, so that a page break falls at one height
    // for all of them. Lines at the same height keep the order of their controls.
    std::stable_sort(extent.lines.begin(), extent.lines.end(),
                     [&](const BoxLine& a, const BoxLine& b) {
                         return band.controls[std::size_t(a.control)].place.y + a.top <
                                band.controls[std::size_t(b.control)].place.y + b.top;
                     });
    extent.height = int(std::ceil(height));
    extent.first = int(std::ceil(first));
    return extent;
}

// A band whose text boxes show their whole texts: kept on one page when it fits there, otherwise
// begun where there is room for its first line and carried on at the top of the next pages.
bool Report::Impl::placeGrowing(const Band& band, const Extent& extent) {
    const int whole = bottom - area.y;
    if (!room(extent.height <= whole ? extent.height : extent.first))
        return false;
    row = nullptr;
    const int x = area.x + band.place.x;
    double top = y; // the band's top, as if the band stood on one page
    // Everything but the text boxes is drawn once, where the band begins; continuation pages carry
    // only lines of text.
    layout(band, x, int(top));
    for (const BoxLine& line : extent.lines) {
        const Control& c = band.controls[std::size_t(line.control)];
        double lineTop = top + c.place.y + line.top;
        // Half a unit is allowed for rounding. A line already at the top of the area is printed
        // even if it is too tall, as another page would give it no more room.
        if (lineTop + line.height > bottom + 0.5 && lineTop > area.y) {
            if (!finishPage())
                return false;
            beginPage();
            // The band's top is moved above the page so that this line lands at the area's top.
            // With the area at 500, a box at 100 and a line at 8000, top becomes -7600, and a line
            // at 8160 then prints at 660. As the lines are sorted, none of the later ones lands
            // above the area.
            top = area.y - (c.place.y + line.top);
            lineTop = area.y;
        }
        page.items.push_back({PageItem::Kind::Text, std::uint8_t(c.font),
                              int(std::lround(x + c.place.x + line.x)),
                              int(std::lround(lineTop + line.ascent)), 0, 0, line.text});
    }
    // Counted from the shifted top, so only the part on the last page takes up room: a top of
    // -7600 and a height of 8700 put the next band at 1100.
    y = int(std::lround(top)) + extent.height;
    return true;
}

// Takes the paper and orientation once, when first needed; a later change of the set-up does not
// reach a report already under way. A paper code known to paperOfCode goes before the set-up's
// paper.
void Report::Impl::fixPaper() {
    if (paperFixed)
        return;
    const Setup& s = currentSetup();
    const auto code = paperOfCode(paper);
    pageSize = code ? QPageSize(*code) : s.paper;
    orientation = s.orientation;
    QSizeF millimetres = pageSize.size(QPageSize::Millimeter); // the exact size of most papers
    if (orientation == QPageLayout::Landscape)
        millimetres.transpose();
    // Millimetres become thousandths of an inch, the unit the area is compared in: the 297 mm of
    // upright A4 give about 11693.
    paperSize = millimetres * (1000 / 25.4);
    // Bands below the paper's foot would be lost: the area ends there.
    bottom = std::min(area.y + area.h, int(paperSize.height()));
    paperFixed = true;
}

void Report::Impl::beginPage() {
    fixPaper();
    // Counted up before the page bands are laid out, so a page number in the header is already the
    // new one.
    page.number = ++pageNumber;
    page.items.clear();
    pageOpen = true;
    y = area.y;
    row = nullptr;
    // Page bands stand at their own place on the sheet, without the area's offset, and do not move
    // y. The form goes first, so its items come before the header's.
    for (int n : {pageForm, pageHeader})
        if (n >= 0)
            layout(bands[std::size_t(n)], bands[std::size_t(n)].place.x,
                   bands[std::size_t(n)].place.y);
}

bool Report::Impl::finishPage() {
    // The footer is laid out only now, so it reads its variables as they stand when the page ends.
    if (pageFooter >= 0)
        layout(bands[std::size_t(pageFooter)], bands[std::size_t(pageFooter)].place.x,
               bands[std::size_t(pageFooter)].place.y);
    pageOpen = false;
    row = nullptr;
    return output(page);
}

// Lays out one band with its corner at x and top. Single-line texts, boxes and lines are first
// collected in a scratch list, because a wide number may still move them; pictures and text box
// lines go straight to the page and therefore come before them.
void Report::Impl::layout(const Band& band, int x, int top) {
    placed.clear();
    for (std::size_t i = 0; i < band.controls.size(); ++i) {
        const Control& c = band.controls[i];
        const int index = int(i);
        switch (c.kind) {
        case ReportControlKind::Variable:
            layoutText(
                c, index, x, top,
                QString::fromStdString(displayValue(c.read(), c.picture ? &*c.picture : nullptr)));
            break;
        case ReportControlKind::Constant:
            layoutText(c, index, x, top, c.text);
            break;
        case ReportControlKind::PageNumber:
            layoutText(c, index, x, top,
                       QString::fromStdString(displayValue(Decimal::fromInt(pageNumber),
                                                           c.picture ? &*c.picture : nullptr)));
            break;
        case ReportControlKind::RunningSum:
            layoutText(c, index, x, top,
                       QString::fromStdString(
                           displayValue(groups[std::size_t(band.group)].sums[std::size_t(c.sum)],
                                        c.picture ? &*c.picture : nullptr)));
            break;
        case ReportControlKind::TextBox:
            if (band.grows)
                break; // its lines follow the band down the pages
            for (BoxLine& line : boxLines(c, index, false))
                page.items.push_back({PageItem::Kind::Text, std::uint8_t(c.font),
                                      int(std::lround(x + c.place.x + line.x)),
                                      int(std::lround(top + c.place.y + line.top + line.ascent)), 0,
                                      0, std::move(line.text)});
            break;
        case ReportControlKind::Box:
        case ReportControlKind::Line:
            placed.push_back(
                {{c.kind == ReportControlKind::Box ? PageItem::Kind::Box : PageItem::Kind::Line,
                  0,
                  x + c.place.x,
                  top + c.place.y,
                  c.place.w,
                  c.place.h,
                  {}},
                 index});
            break;
        case ReportControlKind::Image:
            layoutImage(c, x, top);
            break;
        }
    }
    makeRoom(band, x);
    for (Placed& p : placed)
        if (p.item.kind != PageItem::Kind::Text || !p.item.text.isEmpty())
            page.items.push_back(std::move(p.item));
}

// A picture as large as its rectangle holds it without changing its proportions, centred there.
// Bytes that are no picture Qt reads show nothing, as no picture does.
void Report::Impl::layoutImage(const Control& c, int x, int top) {
    const ReportValue value = c.read();
    const auto* bytes = std::get_if<std::string>(&value);
    if (!bytes || bytes->empty() || c.place.w <= 0 || c.place.h <= 0)
        return;
    QByteArray data(bytes->data(), qsizetype(bytes->size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    // The size is asked for without decoding the picture, and is invalid when Qt cannot tell it.
    // The page item keeps the bytes as they came.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return;
    // A 400 by 200 picture in a 1000 by 1000 rectangle becomes 1000 by 500 and starts 250 below
    // its top. An extremely flat picture can scale to a height of 0, so each side is kept at 1 or
    // more below.
    const QSize fitted = size.scaled(c.place.w, c.place.h, Qt::KeepAspectRatio);
    PageItem item{PageItem::Kind::Image,
                  0,
                  x + c.place.x + (c.place.w - fitted.width()) / 2,
                  top + c.place.y + (c.place.h - fitted.height()) / 2,
                  std::max(1, fitted.width()),
                  std::max(1, fitted.height()),
                  {},
                  std::move(data)};
    page.items.push_back(std::move(item));
}

// Places one line of text by its kind: numbers are set against the right edge of their field, text
// fields are cut to their room, and other texts are cut only when they have a width.
void Report::Impl::layoutText(const Control& c, int index, int x, int top, QString text) {
    const QFontMetricsF& metrics = fonts.metrics(c.font);
    double left = x + c.place.x;
    // Negative means not measured yet; widthOf measures it when makeRoom asks.
    double width = -1;
    if (isNumber(c)) {
        text = text.trimmed();
        const double field = c.place.w > 0
                                 ? c.place.w
                                 : c.picture->width * metrics.horizontalAdvance(QLatin1Char('0'));
        width = metrics.horizontalAdvance(text);
        // In a field of 1000, a number 300 wide moves right by 700. One 1200 wide starts 200
        // before its field; it is not cut, and makeRoom clears the space.
        left += field - width;
    } else if (isTextField(c)) {
        if (!surelyFits(c.font, text, c.room - c.place.x))
            text = cutToWidth(text, metrics, c.room - c.place.x);
    } else if (c.place.w > 0) {
        text = cutToWidth(text, metrics, c.place.w);
    }
    if (text.isEmpty())
        return;
    placed.push_back({{PageItem::Kind::Text, std::uint8_t(c.font), int(std::lround(left)),
                       int(std::lround(top + c.place.y + metrics.ascent())), 0, 0, std::move(text)},
                      index,
                      left,
                      width});
}

// The lines of a text box: its text wrapped at words inside its width, its own line breaks kept;
// unless `whole`, only the whole lines its height holds.
std::vector<BoxLine> Report::Impl::boxLines(const Control& c, int index, bool whole) {
    std::vector<BoxLine> shown;
    QString text = QString::fromStdString(displayValue(c.read(), nullptr));
    // The pair has to be replaced first; otherwise its two characters would count as two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Blank lines at the end would only make the band taller.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    if (text.trimmed().isEmpty())
        return shown;
    // QTextLayout breaks a line at this separator but not at a newline character.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout lines(text, fonts.font(c.font), &ReportFonts::measuringDevice());
    QTextOption option;
    // A word wider than the box is broken inside, so it cannot run out of the box.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    lines.setTextOption(option);
    lines.beginLayout();
    double lineTop = 0;
    for (QTextLine line = lines.createLine(); line.isValid(); line = lines.createLine()) {
        // The width has to be set before the line's height and text length are read, as this is
        // what fills the line.
        line.setLineWidth(c.place.w);
        // A box 500 high shows three lines of 160, since a fourth would need 640.
        if (!whole && lineTop + line.height() > c.place.h + 0.5)
            break; // only whole lines show
        QString part = text.mid(line.textStart(), line.textLength());
        while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator))
            part.chop(1);
        // A blank line gives no item, but its height still counts, so the gap between paragraphs
        // remains.
        if (!part.isEmpty())
            shown.push_back({index, lineTop, line.ascent(), line.height(), line.x(), part});
        lineTop += line.height();
    }
    lines.endLayout();
    return shown;
}

// The measured width is kept for later calls, so whoever changes the text must set it back to
// negative. Moving the text leaves it valid.
double Report::Impl::widthOf(Placed& p) {
    if (p.width < 0)
        p.width = fonts.metrics(p.item.font).horizontalAdvance(p.item.text);
    return p.width;
}

// A number wider than its field grows to the left. What stands before it on its line makes room:
// a label or a number moves left (and the boxes around it widen with it), a text field is cut
// shorter; nothing prints over the number.
void Report::Impl::makeRoom(const Band& band, int x) {
    std::vector<std::size_t> before;
    for (std::size_t n = 0; n < placed.size(); ++n) {
        const Control& number = band.controls[std::size_t(placed[n].control)];
        // Only a number that starts more than half a unit before its own place has outgrown its
        // field; the rest need nothing.
        if (placed[n].item.kind != PageItem::Kind::Text || !isNumber(number) ||
            placed[n].left >= x + number.place.x - 0.5)
            continue;
        before.clear();
        for (std::size_t k = 0; k < placed.size(); ++k) {
            const Control& c = band.controls[std::size_t(placed[k].control)];
            if (placed[k].item.kind == PageItem::Kind::Text && c.place.x < number.place.x &&
                onOneLine(c, number, fonts))
                before.push_back(k);
        }
        // Nearest to the number first, because each text that moves sets the limit for the next
        // one to its left.
        std::sort(before.begin(), before.end(), [&](std::size_t a, std::size_t b) {
            return band.controls[std::size_t(placed[a].control)].place.x >
                   band.controls[std::size_t(placed[b].control)].place.x;
        });
        double limit = placed[n].left - fonts.metrics(number.font).horizontalAdvance(' ');
        for (const std::size_t k : before) {
            Placed& p = placed[k];
            const Control& c = band.controls[std::size_t(p.control)];
            const double right = p.left + widthOf(p);
            // This text already ends in time, so those further left need not move either.
            if (right <= limit)
                break;
            if (isTextField(c)) {
                // The field's left edge stays where it is, so nothing before it is pushed and the
                // search ends.
                p.item.text = cutToWidth(p.item.text, fonts.metrics(c.font), limit - p.left);
                p.width = -1;
                break;
            }
            // With the number starting at 1800 and a space of 40, the limit is 1760. A label from
            // 1000 to 1900 moves left by 140 to 860, and the next text then has to end by 820.
            const double shift = right - limit;
            p.left -= shift;
            p.item.x = int(std::lround(p.left));
            for (Placed& b : placed) {
                const ReportRect& box = band.controls[std::size_t(b.control)].place;
                if (b.item.kind != PageItem::Kind::Box || box.x > c.place.x ||
                    c.place.x >= box.x + box.w || box.y > c.place.y || c.place.y >= box.y + box.h)
                    continue;
                // The box keeps its right edge and its distance to the label's left.
                const int left = int(std::lround(p.left - (c.place.x - box.x)));
                // A box only ever widens, so with several labels inside, the one that reaches
                // furthest left decides.
                if (left < b.item.x) {
                    b.item.w += b.item.x - left;
                    b.item.x = left;
                }
            }
            limit = p.left - fonts.metrics(c.font).horizontalAdvance(' ');
        }
    }
}

} // namespace rt
