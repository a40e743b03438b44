// tools/tncsim/typed_line.h — a line typed at the device, in command or converse mode: the
// editing both share, and where the line ends.
#pragma once

#include <string>

#include "sim_tnc.h"

namespace tncsim {

enum class TypedByte { Taken, EndsLine };

// What a typed line may hold: a command line takes no control characters, a converse line
// carries them to the station (a Ctrl-Z ends a message there).
enum class LineTakes { Printable, Everything };

// Takes one byte into line, echoed with ECHO ON: Backspace and Delete take back a character,
// Ctrl-X drops the line, and a carriage return or line feed ends it. A line feed right after a
// carriage return ends no second line. Ctrl-C is the caller's, since each mode gives it its own
// meaning.
TypedByte TypeIntoLine(SimTnc& sim, std::string& line, char c, bool afterCr, LineTakes takes);

}  // namespace tncsim
