#include "app/procedure/procedure_table.h"

#include <array>

namespace procedure {
namespace {

#define BRINDLE_PROCEDURE_NAME(ns, name) #name,
constexpr std::array<std::string_view, ProcedureCount> Names = {
    BRINDLE_PROCEDURES(BRINDLE_PROCEDURE_NAME)};
#undef BRINDLE_PROCEDURE_NAME

std::array<rt::ProcedureEntry, ProcedureCount>& table() {
    static std::array<rt::ProcedureEntry, ProcedureCount> entries;
    return entries;
}

} // namespace

std::string_view procedureName(ProcedureId id) {
    return Names[std::size_t(id)];
}

void wire(ProcedureId id, rt::ProcedureEntry entry) {
    table()[std::size_t(id)] = std::move(entry);
}

rt::ProcedureEntry entry(ProcedureId id) {
    return table()[std::size_t(id)];
}

bool isWired(ProcedureId id) {
    return bool(table()[std::size_t(id)]);
}

rt::Task<> call(ProcedureId id) {
    // A copy: the procedure may rewire the table while it runs (tests do).
    const rt::ProcedureEntry procedure = entry(id);
    if (procedure)
        co_await rt::call(procedure);
}

} // namespace procedure
