// Every window of the program as it is built from its definition: fields tall enough for their
// font, prompts on their field's baseline, nothing cut, overlapping or past the window's edge,
// read-only fields that look it and are passed by Tab, and the frame growing to hold a form.
#include "app/procedures/browses/browse_window.h"
#include "app/procedures/forms/equip_form.h"
#include "app/procedures/forms/equip_view.h"
#include "app/procedures/forms/lookup_forms.h"
#include "app/procedures/forms/pers_form.h"
#include "app/procedures/forms/vend_form.h"
#include "app/procedures/preview/REPORTPREVIEW.h"
#include "app/procedures/reports/choose_eqp_rpt.h"
#include "app/reports/report_procedure.h"
#include "app/shell/logo_windows.h"
#include "app/shell/main_windows.h"
#include "tests/support/run.h"
#include "toolkit/windows/message.h"
#include "toolkit/windows/window.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using rt::ControlKind;

const std::vector<const rt::WindowDef*>& everyWindow() {
    static const std::vector<const rt::WindowDef*> windows = {
        &windows::EQU_CAT_BRW_BROWSEWINDOW,
        &windows::EQU_MAKE_BRW_BROWSEWINDOW,
        &windows::VEND_BRW_BROWSEWINDOW,
        &windows::CAT_LUP_BROWSEWINDOW,
        &windows::MAKE_LUP_BROWSEWINDOW,
        &windows::VND_ROLO_RPT_FIL_BROWSEWINDOW,
        &windows::VEND_XREF_BRW_BROWSEWINDOW,
        &windows::EQUIP_FORM_FORMWINDOW,
        &windows::EQUIP_VIEW_FORMWINDOW,
        &windows::CAT_FORM_FORMWINDOW,
        &windows::MAKE_FORM_FORMWINDOW,
        &windows::VEND_FORM_FORMWINDOW,
        &windows::PERS_FORM_WINDOW,
        &windows::SPLASH_WINDOW,
        &windows::ABOUT_WINDOW,
        &windows::MAIN_PROGRESSWINDOW,
        &windows::REPORT_PROGRESSWINDOW,
        &windows::REPORTPREVIEW_WINDOW,
        &windows::CHOOSE_EQP_RPT_WINDOW,
    };
    return windows;
}

struct Built {
    const rt::WindowDef* def;
    std::unique_ptr<rt::Window> window;
};

// Each window built and shown on its own, as its procedure builds it.
std::vector<Built> buildEveryWindow() {
    std::vector<Built> built;
    for (const rt::WindowDef* def : everyWindow()) {
        built.push_back({def, rt::Window::create(*def)});
        built.back().window->show();
    }
    support::runFor(std::chrono::milliseconds(20));
    return built;
}

// Where a line edit draws the baseline of its text, in its parent's coordinates.
int baselineOf(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QRect r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QFontMetrics fm(edit->font());
    return edit->y() + r.y() + (r.height() - fm.height() + 1) / 2 + fm.ascent();
}

// Where a label draws the baseline of its one line.
int baselineOf(const QLabel* label) {
    const QRect r = label->contentsRect();
    const QFontMetrics fm(label->font());
    int top = r.y();
    if (label->alignment() & Qt::AlignVCenter)
        top += (r.height() - fm.height()) / 2;
    else if (label->alignment() & Qt::AlignBottom)
        top += r.height() - fm.height();
    return label->y() + top + fm.ascent();
}

int textRoomOf(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QRect r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins text = edit->textMargins();
    return r.width() - text.left() - text.right() - 2 * 2; // the edit's own margins
}

bool shown(const rt::Window& window, const rt::ControlDef& def) {
    return def.number == 0 ? !(def.attrs & rt::AttrHidden) : !window.isControlHidden(def.number);
}

TEST(WindowsFit, EveryEntryHoldsItsFontAndItsPromptSharesItsBaseline) {
    const std::vector<Built> built = buildEveryWindow();
    for (const Built& b : built) {
        SCOPED_TRACE(b.def->name);
        const rt::Window& w = *b.window;
        for (const rt::ControlDef& def : b.def->controls) {
            if (def.number == 0 || def.kind != ControlKind::Entry)
                continue;
            auto* edit = qobject_cast<QLineEdit*>(w.controlWidget(def.number));
            ASSERT_NE(edit, nullptr);
            SCOPED_TRACE("entry " + std::to_string(def.number));
            const QFontMetrics fm(edit->font());
            QStyleOptionFrame option;
            option.initFrom(edit);
            const QRect room =
                edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
            EXPECT_GE(room.height(), fm.height()) << "the text is cut at the bottom";
            // Its prompt: the text on its row nearest before it.
            const QLabel* prompt = nullptr;
            for (const rt::ControlDef& p : b.def->controls)
                if (p.kind == ControlKind::Prompt && p.place.y == def.place.y &&
                    p.place.x < def.place.x && p.number != 0)
                    if (auto* label = qobject_cast<QLabel*>(w.controlWidget(p.number)))
                        if (!prompt || label->x() > prompt->x())
                            prompt = label;
            if (prompt) {
                EXPECT_NEAR(baselineOf(prompt), baselineOf(edit), 1)
                    << prompt->text().toStdString() << " sits off its entry's baseline";
            }
        }
    }
}

// Controls a user reads or works: none may cover another, leave its window or run past the
// frame it starts in.
void expectNothingCovered(const rt::WindowDef& def, const rt::Window& w) {
    auto worked = [](ControlKind kind) {
        return kind == ControlKind::Entry || kind == ControlKind::DropList ||
               kind == ControlKind::Spin || kind == ControlKind::Button ||
               kind == ControlKind::MultiLine || kind == ControlKind::List ||
               kind == ControlKind::CheckBox || kind == ControlKind::Radio ||
               kind == ControlKind::Prompt || kind == ControlKind::String;
    };
    auto frames = [](ControlKind kind) {
        return kind == ControlKind::Group || kind == ControlKind::Option;
    };
    const auto& defs = def.controls;
    const double ux = rt::Window::unitsX(def.font);
    for (std::size_t i = 0; i < defs.size(); ++i) {
        QWidget* a = defs[i].number ? w.controlWidget(defs[i].number) : nullptr;
        if (!a || !shown(w, defs[i]) || !worked(defs[i].kind))
            continue;
        SCOPED_TRACE("control " + std::to_string(defs[i].number));
        const QRect ra = a->geometry();
        const QWidget* room = a->parentWidget();
        if (!def.scrollable && room == w.client()) {
            EXPECT_GE(ra.left(), 0);
            EXPECT_GE(ra.top(), 0);
            EXPECT_LE(ra.right() + 4 * ux, room->width()) << "at or past the window's edge";
            EXPECT_LE(ra.bottom(), room->height());
        }
        for (std::size_t j = 0; j < defs.size(); ++j) {
            QWidget* o = defs[j].number ? w.controlWidget(defs[j].number) : nullptr;
            if (!o || j == i || !shown(w, defs[j]) || o->parentWidget() != room)
                continue;
            const QRect ro = o->geometry();
            if (frames(defs[j].kind)) {
                if (ro.contains(ra.topLeft())) {
                    EXPECT_LT(ra.right(), ro.right())
                        << "runs past the frame it starts in (" << defs[j].number << ")";
                }
            } else if (j > i && worked(defs[j].kind)) {
                EXPECT_FALSE(ra.intersects(ro)) << "overlaps control " << defs[j].number;
            }
        }
    }
}

TEST(WindowsFit, NoControlCoversAnotherOrLeavesItsWindowOrItsFrame) {
    const std::vector<Built> built = buildEveryWindow();
    for (const Built& b : built) {
        SCOPED_TRACE(b.def->name);
        expectNothingCovered(*b.def, *b.window);
    }
    // The options window shows one filter row at a time, each in the same place.
    using namespace windows;
    const std::vector<std::vector<int>> rows = {
        {ChooseCategoryPrompt, ChooseCategoryEntry, ChooseCategoryButton},
        {ChooseMakePrompt, ChooseMakeEntry, ChooseMakeButton},
        {ChooseVendorPrompt, ChooseVendorEntry, ChooseVendorButton, ChooseVendorName},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("the options window's filter row of control " + std::to_string(row[1]));
        auto window = rt::Window::create(CHOOSE_EQP_RPT_WINDOW);
        window->show();
        for (int control : row)
            window->setControlHidden(control, false);
        expectNothingCovered(CHOOSE_EQP_RPT_WINDOW, *window);
    }
}

// Short codes show whole in their entries, in the widest letters they may hold.
TEST(WindowsFit, ShortCodesShowWholeInTheirEntries) {
    struct Case {
        const rt::WindowDef* def;
        int entry;
        const char* widest;
    };
    const std::vector<Case> cases = {
        {&windows::PERS_FORM_WINDOW, windows::PersState, "MN"},
        {&windows::VEND_FORM_FORMWINDOW, windows::VendState, "MN"},
        {&windows::EQUIP_FORM_FORMWINDOW, windows::EquipVendor, "9999"},
        {&windows::CHOOSE_EQP_RPT_WINDOW, windows::ChooseVendorEntry, "9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def->name + " " + c.widest);
        auto window = rt::Window::create(*c.def);
        auto* edit = qobject_cast<QLineEdit*>(window->controlWidget(c.entry));
        ASSERT_NE(edit, nullptr);
        EXPECT_GE(textRoomOf(edit), QFontMetrics(edit->font()).horizontalAdvance(c.widest));
    }
}

// The fields a window shows but does not edit: the view's every field, the form's total.
TEST(WindowsFit, ReadOnlyFieldsLookReadOnlyAndTabPassesThem) {
    struct Case {
        const rt::WindowDef* def;
        int field;
        bool readOnly;
    };
    std::vector<Case> cases = {
        {&windows::EQUIP_FORM_FORMWINDOW, windows::EquipTotal, true},
        {&windows::EQUIP_FORM_FORMWINDOW, windows::EquipCost, false},
        {&windows::EQUIP_FORM_FORMWINDOW, windows::EquipNotes, false},
    };
    for (const rt::ControlDef& def : windows::EQUIP_VIEW_FORMWINDOW.controls)
        if (def.kind == ControlKind::Entry || def.kind == ControlKind::MultiLine)
            cases.push_back({&windows::EQUIP_VIEW_FORMWINDOW, def.number, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def->name + " " + std::to_string(c.field));
        auto window = rt::Window::create(*c.def);
        window->show();
        QWidget* field = window->controlWidget(c.field);
        ASSERT_NE(field, nullptr);
        const QPalette face = QApplication::palette(field);
        const QColor behind = field->palette().color(QPalette::Active, QPalette::Base);
        EXPECT_EQ(behind == face.color(QPalette::Active, QPalette::Window), c.readOnly);
        EXPECT_EQ(behind == face.color(QPalette::Active, QPalette::Base), !c.readOnly);
        // Tab walks the window's focus chain, and stops only where a widget takes Tab focus.
        bool reached = false;
        QWidget* start = window->client();
        for (QWidget* next = start->nextInFocusChain(); next != start;
             next = next->nextInFocusChain())
            if ((next == field || field->isAncestorOf(next)) &&
                (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
                reached = true;
        EXPECT_EQ(reached, !c.readOnly);
    }
}

// The frame opens at its defined size, smaller than the equipment form: opening the form makes
// the frame grow to hold it whole, before the form is shown, and never past the screen; a size
// the user gave the frame stands.
TEST(WindowsFit, TheFrameGrowsToHoldAChildWithinTheScreen) {
    struct Case {
        const char* name;
        rt::WindowDef child;
        bool whole;  // the child fits the screen
        QSize sized; // the frame given this size first by the user
    };
    rt::WindowDef huge = windows::EQUIP_FORM_FORMWINDOW;
    huge.place = rt::Rect{1, 2, 3000, 2000};
    const std::vector<Case> cases = {
        {"the equipment form", windows::EQUIP_FORM_FORMWINDOW, true},
        {"the vendor form", windows::VEND_FORM_FORMWINDOW, true},
        {"a form larger than the screen", huge, false},
        {"a frame the user sized", windows::EQUIP_FORM_FORMWINDOW, true, QSize(500, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = rt::Window::create(windows::MAIN_APPFRAME);
        frame->show();
        support::runFor(std::chrono::milliseconds(20));
        if (c.sized.isValid())
            frame->widget()->resize(c.sized);
        const QSize before = frame->widget()->size();
        auto child = rt::Window::create(c.child);
        QRect shownAt;
        QSize roomWhenShown;
        auto* sub = qobject_cast<QMdiSubWindow*>(child->widget());
        ASSERT_NE(sub, nullptr);
        struct Watch : QObject {
            std::function<void()> onShow;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Show)
                    onShow();
                return false;
            }
        } watch;
        watch.onShow = [&] {
            shownAt = sub->geometry();
            roomWhenShown = frame->mdiArea()->maximumViewportSize();
        };
        sub->installEventFilter(&watch);
        child->show();
        support::runFor(std::chrono::milliseconds(20));
        sub->removeEventFilter(&watch);
        const QRect screen = frame->widget()->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(frame->widget()->frameGeometry())) << "inside the screen";
        if (c.sized.isValid()) {
            EXPECT_EQ(frame->widget()->size(), c.sized) << "the user's size stands";
        } else if (c.whole) {
            EXPECT_LE(shownAt.right() + 1, roomWhenShown.width()) << "whole when shown";
            EXPECT_LE(shownAt.bottom() + 1, roomWhenShown.height()) << "whole when shown";
            EXPECT_GT(frame->widget()->height(), before.height());
        } else {
            EXPECT_EQ(frame->widget()->frameGeometry().size(), screen.size());
        }
        child->close();
        frame->close();
    }
}

// Opens the child in the frame and expects it whole in the frame's client area.
void expectShownWhole(rt::Window& frame, const rt::WindowDef& def) {
    auto child = rt::Window::create(def);
    child->show();
    support::runFor(std::chrono::milliseconds(20));
    const QRect at = child->widget()->geometry();
    const QSize room = frame.mdiArea()->maximumViewportSize();
    EXPECT_LE(at.right() + 1, room.width());
    EXPECT_LE(at.bottom() + 1, room.height());
    child->close();
}

// Grown once for a smaller form, the frame grows again for a larger one.
TEST(WindowsFit, TheFrameGrowsAgainForALargerChild) {
    auto frame = rt::Window::create(windows::MAIN_APPFRAME);
    frame->show();
    for (const rt::WindowDef* def :
         {&windows::VEND_FORM_FORMWINDOW, &windows::EQUIP_FORM_FORMWINDOW}) {
        SCOPED_TRACE(def->name);
        expectShownWhole(*frame, *def);
    }
    frame->close();
}

// A frame put back at a place it stored still grows for a child: at its defined size (one unit
// apart from it at most, as pixels round to units), or at a size it grew to for the smaller
// vendor form; stored once, the larger forms opened clipped on every later start.
TEST(WindowsFit, AFramePutBackAtAStoredSizeStillGrows) {
    const rt::Rect defined = *windows::MAIN_APPFRAME.place;
    for (const QSize off : {QSize(0, 0), QSize(0, 1), QSize(1, 1), QSize(-1, 0), QSize(0, 52)}) {
        SCOPED_TRACE(std::to_string(off.width()) + "," + std::to_string(off.height()));
        auto frame = rt::Window::create(windows::MAIN_APPFRAME);
        frame->show();
        support::runFor(std::chrono::milliseconds(20));
        frame->resizeTo(defined.w + off.width(), defined.h + off.height());
        expectShownWhole(*frame, windows::EQUIP_FORM_FORMWINDOW);
        frame->close();
    }
}

// The splash and About show a picture: no minimise or maximise box; a window to work in keeps them.
TEST(WindowsFit, SplashAndAboutHaveNoMinimiseOrMaximiseBox) {
    struct Case {
        const rt::WindowDef* def;
        bool minimise, maximise;
    };
    const std::vector<Case> cases = {
        {&windows::SPLASH_WINDOW, false, false},
        {&windows::ABOUT_WINDOW, false, false},
        {&windows::PERS_FORM_WINDOW, true, false},
        {&windows::REPORTPREVIEW_WINDOW, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def->name);
        auto window = rt::Window::create(*c.def);
        const Qt::WindowFlags flags = window->widget()->windowFlags();
        EXPECT_EQ(bool(flags & Qt::WindowMinimizeButtonHint), c.minimise);
        EXPECT_EQ(bool(flags & Qt::WindowMaximizeButtonHint), c.maximise);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    }
}

// A message box speaks in its window's face, shows its whole text within the screen and is wide
// enough for its caption.
TEST(WindowsFit, MessageBoxesUseTheWindowsFaceAndShowTextAndCaptionWhole) {
    std::string words;
    while (words.size() < 1500)
        words += "the record was changed by another station ";
    struct Case {
        const char* name;
        rt::MessageDef box;
    };
    const std::vector<Case> cases = {
        {"a short caption over a short text", {"Brindle", "File not found"}},
        {"a long caption over a short text",
         {"Record Changed/Deleted by Another Station", "Retry?", rt::Icon::Question,
          rt::ButtonYes | rt::ButtonNo, rt::ButtonYes}},
        {"a long text", {"Record Update Error", words}},
        {"a long text without a blank", {"Invalid Date", std::string(3000, '9')}},
        {"a text taller than the screen",
         {"Record Update Error", words + words + words + words + words + words + words}},
    };
    auto owner = rt::Window::create(windows::PERS_FORM_WINDOW);
    owner->show();
    const QFont face = owner->widget()->font();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto box = rt::makeMessageBox(c.box, owner->client());
        box->show();
        support::runFor(std::chrono::milliseconds(20));
        EXPECT_EQ(box->font().family(), face.family());
        EXPECT_EQ(box->font().pointSizeF(), face.pointSizeF());
        const QRect screen = box->screen()->availableGeometry();
        EXPECT_LE(box->width(), screen.width()) << "wraps inside the screen";
        EXPECT_LE(box->frameGeometry().height(), screen.height()) << "stays on the screen";
        EXPECT_GE(box->frameGeometry().top(), screen.top());
        EXPECT_LE(box->frameGeometry().bottom(), screen.bottom());
        // A window manager's title bar holds the caption, in bold, beside the window's icon and
        // three buttons.
        QFont title = face;
        title.setBold(true);
        const int besideIt = 4 * box->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        EXPECT_GE(box->width(),
                  QFontMetrics(title).horizontalAdvance(box->windowTitle()) + besideIt)
            << "room for the whole caption";
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().toStdString(), c.box.text);
        if (label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << "every line of the text shows";
        } else {
            EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()),
                      label->contentsRect().width());
        }
        box->close();
    }
}

// A frame's caption ("Address", "Format") sits on its top border, not above the box.
TEST(WindowsFit, FrameCaptionsSitOnTheirBorder) {
    const std::vector<Built> built = buildEveryWindow();
    int captions = 0;
    for (const Built& b : built)
        for (const rt::ControlDef& def : b.def->controls) {
            if ((def.kind != ControlKind::Group && def.kind != ControlKind::Option) ||
                def.text.empty() || def.number == 0)
                continue;
            SCOPED_TRACE(b.def->name + " " + def.text);
            auto* box = qobject_cast<QGroupBox*>(b.window->controlWidget(def.number));
            ASSERT_NE(box, nullptr);
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            option.lineWidth = 1;
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            const QRect frame = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                             QStyle::SC_GroupBoxFrame, box);
            const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                             QStyle::SC_GroupBoxLabel, box);
            EXPECT_GT(frame.top(), label.top()) << "the border runs through the caption";
            EXPECT_LT(frame.top(), label.bottom()) << "the border runs through the caption";
            ++captions;
        }
    EXPECT_GT(captions, 0);
}

// The columns of a drop list over rows show their headings whole.
TEST(WindowsFit, DropListColumnsShowTheirHeadingsWhole) {
    const std::vector<Built> built = buildEveryWindow();
    int headings = 0;
    for (const Built& b : built)
        for (const rt::ControlDef& def : b.def->controls) {
            if (def.kind != ControlKind::DropList || def.format.empty() || def.number == 0)
                continue;
            SCOPED_TRACE(b.def->name);
            auto* box = qobject_cast<QComboBox*>(b.window->controlWidget(def.number));
            ASSERT_NE(box, nullptr);
            auto* view = qobject_cast<QTableView*>(box->view());
            ASSERT_NE(view, nullptr);
            const QHeaderView* header = view->horizontalHeader();
            const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin);
            for (int column = 0; column < box->model()->columnCount(); ++column) {
                const QString heading = box->model()->headerData(column, Qt::Horizontal).toString();
                SCOPED_TRACE(heading.toStdString());
                EXPECT_GE(view->columnWidth(column),
                          QFontMetrics(header->font()).horizontalAdvance(heading) + margins);
                ++headings;
            }
        }
    EXPECT_GT(headings, 0);
}

} // namespace
