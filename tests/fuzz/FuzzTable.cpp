// The data set's TSV tables, as the scalar table and as an indexed one.
#include "platform/params/ParamDeclarations.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    tovrin::ParamDeclarations scalar;
    scalar.addScalarTable(text, "params.tsv");
    tovrin::ParamDeclarations indexed;
    indexed.addIndexedTable("Fuzz", text, "Fuzz.tsv");
    (void)scalar.version();
    return 0;
}
