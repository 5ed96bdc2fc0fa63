// A puzzle state read as the player reads it: whether it is solved, and where it went wrong.
//
// Reads a `PuzzleState` value it is handed (never `puzzle` itself), so it runs on any copy, on any
// thread; writes nothing. Bridges are counted from the runs on the board: a done mark is the
// player's note, not a bridge, and changes nothing here.
#pragma once

#include <vector>

namespace kovra {
struct PuzzleState;
}

namespace kovra::review {

struct Island {
    int x = 0, y = 0;
    friend bool operator==(const Island&, const Island&) = default;
};

// Every island carries exactly its number of bridges and all islands are joined. A board without
// islands is not solved.
bool isSolved(const PuzzleState& state);

// Islands in the board's visiting order (x outer, y inner).
struct Mistakes {
    // Carrying more bridges than the number asks.
    std::vector<Island> overfull;
    // In a group joined by bridges that is closed off: no island of it can take another bridge
    // (it is full, or every line from it is full, blocked or ends at a full island), while
    // islands outside the group remain. Such a group can never join the rest.
    std::vector<Island> closed;
    bool empty() const { return overfull.empty() && closed.empty(); }
};

Mistakes findMistakes(const PuzzleState& state);

}  // namespace kovra::review
