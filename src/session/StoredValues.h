#pragma once
// The values the game keeps in the preferences store, checked once when the
// game starts: a value outside what the game can ever have stored (a coin
// balance below 0, a stage number past any stage, a volume past 1) is put
// back within its range, with one log line per key:
//   Stored "<key>" = <value> is outside <low> to <high>; using <fixed>
// (the store may have been edited, or damaged in a way SQLite cannot see).

namespace rr {

class Log;
class Preferences;

// Returns how many values were put back.
int checkStoredValues(Preferences& prefs, Log& log);

}  // namespace rr
