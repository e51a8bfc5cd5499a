#include "data/dictionary/dictionary.h"
#include "resources/windows/main_windows.h"
#include "shell/procedures.h"

#include <string>

namespace shell {

using namespace windows;

namespace {

void showProgress(rt::Window& progress, int percent) {
    progress.setControlWidth(ProgressBar, percent); // the bar is 100 units when full
    progress.setText(ProgressPercent, std::to_string(percent) + "% Completed");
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
    {data::KitEqu, 50},
    {data::KitVen, 75},
    {data::KitCat, 85},
    {data::KitMod, 100},
};

} // namespace

rt::Task<> RebuildFiles(rt::Window& progress) {
    progress.show();
    while (co_await progress.nextEvent()) {
        switch (progress.event()) {
        case rt::EventKind::OpenWindow:
            progress.setTitle("Rebuilding Files");
            progress.setText(ProgressMessage, "");
            showProgress(progress, 0);
            for (const Step& step : Steps) {
                // A file that cannot be rebuilt (missing, or held open elsewhere) is passed over.
                (void)step.file.rebuildKeys();
                showProgress(progress, step.percentAfter);
            }
            progress.postClose();
            break;
        case rt::EventKind::Accepted:
            if (progress.control() == ProgressCancel)
                progress.postClose();
            break;
        default:
            break;
        }
    }
    progress.close();
}

} // namespace shell
