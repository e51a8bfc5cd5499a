/*
 * Describes the report preview: a toolbar for zoom, paging, printing and leaving, above a
 * scrollable area that shows one page. The toolbar controls are marked as such one by one; the
 * page image and the box round it are not, and so belong to the client area.
 */
#include "app/procedures/windows/report_windows.h"

namespace windows {

using namespace rt::def;

// Spin ranges give lowest, highest and step: the zoom goes 25, 30 and so on to 250, which fits its
// three digits. The page range 1 to 1 and "of  1" are starting values that have to follow the
// report's page count. The box and image sizes are small starting values as well, with the image
// one unit inside the box on every side: 1 + 8 = 9 of 10.
const rt::WindowDef REPORTPREVIEW_WINDOW = {
    .name = "REPORTPREVIEW$WINDOW",
    .kind = rt::WindowKind::Ordinary,
    .title = "Report Preview",
    .place = rt::Rect{0, 0, 560, 400},
    .font = {"Times New Roman", 9},
    .icon = "PREVIEW.ICO",
    .timer = 1,
    .resizable = true,
    .maximizeBox = true,
    .controls =
        {
            iconButton(PreviewFitWidth, {2, 1, 14, 14}, "WIDTH.ICO", "Fit the page width")
                .inToolbar(),
            iconButton(PreviewFitHeight, {18, 1, 14, 14}, "HEIGHT.ICO", "Fit the page height")
                .inToolbar(),
            spin(PreviewZoom, {34, 1, 22, 14}, "N3", {25, 250, 5}).named("Zoom").inToolbar(),
            text(PreviewPercentSign, {58, 3}, "%").withFont({"Arial", 14}).inToolbar(),
            iconButton(PreviewFirstPage, {74, 1, 10, 14}, "FIRSTPAGE.ICO", "First page")
                .inToolbar(),
            iconButton(PreviewPrevPage, {86, 1, 14, 14}, "PREVPAGE.ICO", "Previous page")
                .inToolbar(),
            iconButton(PreviewNextPage, {102, 1, 14, 14}, "NEXTPAGE.ICO", "Next page").inToolbar(),
            iconButton(PreviewLastPage, {118, 1, 10, 14}, "LASTPAGE.ICO", "Last page").inToolbar(),
            // Any page number a report can reach; the box widens with its upper bound.
            spin(PreviewPage, {130, 1, 22, 14}, "n7", {1, 1, 1}).named("Page").inToolbar(),
            text(PreviewPageOf, {154, 4, 0, 10}, "of  1").inToolbar(),
            iconButton(PreviewPrint, {180, 1, 14, 14}, "PRINTIT.ICO", "Print the report")
                .inToolbar(),
            iconButton(PreviewExit, {198, 1, 14, 14}, "EXIT.ICO", "Leave without printing")
                .inToolbar(),
            box(PreviewFrame, {0, 0, 10, 10}).bordered(),
            image(PreviewImage, {1, 1, 8, 8}),
        },
    .scrollable = true,
    .toolbarHeight = PreviewToolbarHeight,
};

} // namespace windows
