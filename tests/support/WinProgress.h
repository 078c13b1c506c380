// What winning a level writes, for tests that play from the map to a win and back before the
// end of a won level writes it itself: the best stars under "Level.{000}.StarsCount" (only when
// higher), the best score under "Score{n}" (only when higher), "ReachedLevel" (one more than the
// highest level won), saved at once, and the note that a level was won in this run.
#pragma once

namespace gumdrop::harness {

void WriteWinProgress(int level, int stars, int score);

}  // namespace gumdrop::harness
