#include "app/access/messages.h"
#include "app/shell/main_windows.h"
#include "app/shell/procedures.h"
#include "core/dictionary/dictionary.h"

#include <string>
#include <utility>
#include <vector>

namespace windows {

const rt::WindowDef MAIN_PROGRESSWINDOW = rt::progressWindow("MAIN$PROGRESSWINDOW", "");

} // namespace windows

namespace shell {

using namespace windows;

namespace {

void showProgress(rt::Window& progress, int percent) {
    progress.setControlWidth(rt::ProgressBar, percent); // the bar is 100 units when full
    progress.setText(rt::ProgressPercent, std::to_string(percent) + "% Completed");
    progress.display();
    progress.repaintNow();
}

// The files with relations, in the order they are rebuilt, and the share done after each one.
// KitPer stands alone and is left as it is.
struct Step {
    data::File file;
    int percentAfter;
};
constexpr Step Steps[] = {
    {data::KitEqu, 50}, {data::KitPic, 50}, // the items' pictures, with the items
    {data::KitVen, 75}, {data::KitCat, 85}, {data::KitMod, 100},
};

} // namespace

rt::Task<> RebuildFiles(rt::Window& progress) {
    // Files that could not be rebuilt, and why. A missing file is passed over silently.
    std::vector<data::MessageOccasion> failed;
    progress.show();
    while (co_await progress.nextEvent()) {
        switch (progress.event()) {
        case rt::EventKind::OpenWindow:
            progress.setTitle("Rebuilding Files");
            progress.setText(rt::ProgressMessage, "");
            showProgress(progress, 0);
            for (int shown = 0; const Step& step : Steps) {
                // A file that cannot be rebuilt is passed over; the rebuild left it as it was.
                if (!step.file.rebuildKeys() && data::lastError().kind != rec::ErrorKind::NotFound)
                    failed.push_back({std::string(step.file.diskName()), data::lastError()});
                if (std::exchange(shown, step.percentAfter) != step.percentAfter)
                    showProgress(progress, step.percentAfter);
            }
            progress.postClose();
            break;
        case rt::EventKind::Accepted:
            if (progress.control() == rt::ProgressCancel)
                progress.postClose();
            break;
        default:
            break;
        }
    }
    progress.close();
    // Told once, after the run: which files could not be rebuilt and why.
    if (!failed.empty())
        co_await data::ShowStandardMessageFor(data::StandardMessage::KeyRebuildPassedOver,
                                              std::move(failed));
}

} // namespace shell
