/*
 * Looks a Windows paper code up in a small table of Qt page sizes: 9 gives A4, while 0 or 10
 * matches no row and gives nullopt, leaving the choice to the caller.
 */
#include "toolkit/report/paper.h"

#include <utility>

namespace rt {
namespace {

constexpr std::pair<int, QPageSize::PageSizeId> Papers[] = {
    {PaperLetter, QPageSize::Letter}, {PaperLegal, QPageSize::Legal},
    {7, QPageSize::Executive},        {8, QPageSize::A3},
    {PaperA4, QPageSize::A4},         {11, QPageSize::A5},
    {13, QPageSize::JisB5},           {PaperEnvelope10, QPageSize::Envelope10},
    {27, QPageSize::EnvelopeDL},      {28, QPageSize::EnvelopeC5},
};

} // namespace

std::optional<QPageSize::PageSizeId> paperOfCode(int code) {
    for (const auto& [known, id] : Papers)
        if (known == code)
            return id;
    return std::nullopt;
}

} // namespace rt
