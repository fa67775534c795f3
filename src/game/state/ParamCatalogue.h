#pragma once
// Every game parameter the game's screens read or write, with the one type
// they use it as: the game's data model. `tovrin lint` checks a data set
// against this list (DataLint), so a missing or mistyped declaration is found
// before play instead of as a data fault in the log. A screen that starts to
// use a new parameter adds it here.

#include "platform/params/DataLint.h"

namespace tovrin::game {

class ParamCatalogue {
public:
    // The scalars by name and the indexed fields by table and field.
    static const ExpectedParams& entries();
};

} // namespace tovrin::game
