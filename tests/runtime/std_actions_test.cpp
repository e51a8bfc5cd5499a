// What the runtime does by itself: clipboard actions on the focused control, MDI arrangement,
// and ending the application with a halt text.
#include "tests/support/run.h"
#include "toolkit/printing/print_setup.h"
#include "toolkit/printing/printer.h"
#include "toolkit/windows/message.h"
#include "toolkit/windows/std_actions.h"
#include "toolkit/windows/window.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

rt::WindowDef frameDef() {
    return {.name = "TEST$FRAME",
            .kind = rt::WindowKind::AppFrame,
            .title = "Frame",
            .place = rt::Rect{0, 0, 400, 250},
            .resizable = true,
            .toolbarHeight = 10};
}

// Every child has the same place, so two of them overlap until something arranges them. The name
// is also the title, which lets a failure message tell which window was active.
rt::WindowDef childDef(const char* name) {
    return {.name = name,
            .kind = rt::WindowKind::MdiChild,
            .title = name,
            .place = rt::Rect{5, 5, 120, 60},
            .controls = {{.number = 1, .kind = rt::ControlKind::Entry, .place = {5, 5, 100, 12}}}};
}

TEST(StandardActions, CutCopyPasteWorkOnTheFocusedControl) {
    auto frame = rt::Window::create(frameDef());
    frame->show();
    auto child = rt::Window::create(childDef("CHILD$ONE"));
    child->show();
    auto* entry = qobject_cast<QLineEdit*>(child->controlWidget(1));
    ASSERT_NE(entry, nullptr);
    entry->setFocus();
    QApplication::setActiveWindow(frame->widget());
    // The actions are given only the frame and must find the entry through the application's
    // focus, so nothing may run before the focus has really arrived there.
    ASSERT_TRUE(support::runUntil([&] { return QApplication::focusWidget() == entry; }));

    entry->setText("Nikon F3");
    entry->selectAll();
    // Copy must leave the text selected, because the Cut that follows works on the same selection.
    rt::performStandardAction(rt::StdAction::Copy, frame.get());
    EXPECT_EQ(QApplication::clipboard()->text(), "Nikon F3");
    rt::performStandardAction(rt::StdAction::Cut, frame.get());
    EXPECT_EQ(entry->text(), "");
    // The first paste fills the emptied entry and leaves the cursor behind the text; the second
    // adds to it there, so the text appears twice.
    rt::performStandardAction(rt::StdAction::Paste, frame.get());
    rt::performStandardAction(rt::StdAction::Paste, frame.get());
    EXPECT_EQ(entry->text(), "Nikon F3Nikon F3");
}

TEST(StandardActions, TileAndCascadeArrangeTheChildren) {
    auto frame = rt::Window::create(frameDef());
    frame->show();
    auto one = rt::Window::create(childDef("CHILD$ONE"));
    auto two = rt::Window::create(childDef("CHILD$TWO"));
    one->show();
    two->show();
    support::runFor(std::chrono::milliseconds(10));
    const QRect a0 = one->widget()->geometry(), b0 = two->widget()->geometry();
    // Makes sure the children overlap beforehand; otherwise the check after tiling would prove
    // nothing.
    ASSERT_TRUE(a0.intersects(b0)); // both at their defined place

    rt::performStandardAction(rt::StdAction::Tile, frame.get());
    EXPECT_FALSE(one->widget()->geometry().intersects(two->widget()->geometry()));

    rt::performStandardAction(rt::StdAction::Cascade, frame.get());
    const QRect a = one->widget()->geometry(), b = two->widget()->geometry();
    // Cascading shifts the windows against each other but keeps them overlapping, so both
    // conditions are needed to tell it from tiling and from the starting places.
    EXPECT_NE(a.topLeft(), b.topLeft());
    EXPECT_TRUE(a.intersects(b));

    one->widget()->showMinimized();
    two->widget()->showMinimized();
    rt::performStandardAction(rt::StdAction::ArrangeIcons, frame.get());
    // The subwindows are children of the viewport, so their geometry counts from its top left
    // corner and can be compared with its height.
    const int bottom = frame->mdiArea()->viewport()->height();
    // QRect::bottom() is the last row inside the rectangle, hence the one added: in a viewport 200
    // high, an icon at the bottom edge ends at row 199.
    EXPECT_EQ(one->widget()->geometry().bottom() + 1, bottom);
    EXPECT_EQ(two->widget()->geometry().bottom() + 1, bottom);
    EXPECT_FALSE(one->widget()->geometry().intersects(two->widget()->geometry()));
}

// A form opens a lookup over its browse; when the lookup closes, the form is in front again and
// has the focus, not the browse that was opened first.
TEST(MdiWindows, AClosingWindowHandsTheFocusBackToTheOneActiveBeforeIt) {
    auto frame = rt::Window::create(frameDef());
    frame->show();
    QApplication::setActiveWindow(frame->widget());
    auto browse = rt::Window::create(childDef("CHILD$BROWSE"));
    auto form = rt::Window::create(childDef("CHILD$FORM"));
    auto lookup = rt::Window::create(childDef("CHILD$LOOKUP"));
    QMdiArea* area = frame->mdiArea();
    ASSERT_NE(area, nullptr);
    for (rt::Window* w : {browse.get(), form.get(), lookup.get()}) {
        w->show();
        // Waiting for each window to become active before showing the next fixes the order of
        // activation as browse, form, lookup. The check after the close depends on it.
        ASSERT_TRUE(support::runUntil([&] { return area->activeSubWindow() == w->widget(); }));
    }
    lookup->close();
    // Destroying the window after closing it is part of the case: the form must be the active one
    // once the lookup is gone altogether.
    lookup.reset(); // as its procedure ends
    EXPECT_TRUE(support::runUntil([&] { return area->activeSubWindow() == form->widget(); }))
        << (area->activeSubWindow() ? area->activeSubWindow()->windowTitle().toStdString()
                                    : "none");
    // In stacking order the last window of the list is the topmost, so the form must be in front
    // as well as active.
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).back(), form->widget());
}

TEST(StandardActions, PrintSetupSetsThePrintersPaperAndOrientation) {
    auto frame = rt::Window::create(frameDef());
    frame->show();
    rt::performStandardAction(rt::StdAction::PrintSetup, frame.get());
    rt::PrintSetupDialog* dialog = nullptr;
    // The action returns while the dialog is still open, so the test looks for it among the
    // top-level widgets until it is visible. Returning at the first match keeps the pointer on
    // that dialog for the lines below.
    ASSERT_TRUE(support::runUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if ((dialog = dynamic_cast<rt::PrintSetupDialog*>(w)) && dialog->isVisible())
                return true;
        return false;
    }));
    EXPECT_EQ(dialog->windowTitle(), "Print Setup");
    dialog->landscape()->setChecked(true);
    dialog->paper()->setCurrentIndex(dialog->paper()->findText(QPageSize::name(QPageSize::A5)));
    // The choices reach the printer through the Ok button; the checks that follow read them back
    // from the printer the runtime shares.
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(rt::printer().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(rt::printer().pageLayout().pageSize().id(), QPageSize::A5);

    // Cancel changes nothing.
    rt::PrintSetupDialog again;
    // Letter differs from the A5 accepted above, so an A5 printer after Cancel shows that the
    // choice was dropped. This part relies on the first dialog having set A5.
    again.paper()->setCurrentIndex(again.paper()->findText(QPageSize::name(QPageSize::Letter)));
    again.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(rt::printer().pageLayout().pageSize().id(), QPageSize::A5);
}

TEST(HaltDeathTest, EndsTheProcessWithTheTextOnStandardError) {
    // In this style GoogleTest starts the test program afresh for the child process instead of
    // only forking it, which suits a process that may have other threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The halt ends the child process alone. Both the exit code 3 and the text on standard error
    // must match.
    EXPECT_EXIT(rt::halt("Disk Error"), ::testing::ExitedWithCode(3), "Brindle: Disk Error");
}

} // namespace
