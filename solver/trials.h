// The trial step on the island model, and the memory that lets it skip trials whose answer is
// already known.
//
// A trial lays a hypothesis for one island, deduces, and is undone; only whether it ends in "not
// consistent" matters. That answer does not depend on the order in which islands are looked at:
// each visit only adds bridges or done marks, and what it adds is what every later, fuller board
// also forces, so the smallest fixpoint above the trial's board is the same in every order, and a
// contradiction, once it shows (an island short of room, or a closed group too small, which never
// opens again), shows on every fuller board. So a trial visits islands as a work queue brings them
// up and ends at the first contradiction, closed groups included, without waiting for the
// fixpoint as the connectivity check would.
//
// What the driver's trial steps already know, they do not try again (see trials.cpp): a closed
// group too small fails every trial; a way of an island missing one bridge that contradicted keeps
// contradicting; an island none of whose inputs or remembered trials changed concludes nothing
// again; a trial that survived and read nothing that changed survives again, and one whose reads
// changed is checked again from its remembered fixpoint rather than from scratch. The first island
// that concludes is still the first in visiting order, so the bridge laid is the rules' own.
#pragma once

#include "solver/model.h"

#include <cstdint>

namespace kovra::solving {

class Trials {
public:
    explicit Trials(IslandModel& model) : m_(model) {}

    // Forgets everything remembered; for a new solve on a model just built.
    void start();
    // trialStep on a board that is not a fixpoint of the sweeps: the islands that would act are
    // looked at in every trial.
    void takeUnsettled();
    // Tries islands missing one or two bridges in visiting order; lays the first bridge concluded
    // (messageIndex 0), or sets messageIndex 2. `useMemo` only for the driver, whose trial steps
    // start at a fixpoint of its sweeps on a board that only ever grows.
    void step(bool useMemo);

private:
    bool wouldAct(int i);
    std::uint16_t hypothesisKey(int i, int missing, const int need[4]) const;
    void collectReads();
    bool addWitnesses(int mark);
    void rememberSurvivor(int i, int d, std::uint16_t hypothesis, int mark);
    void takeDriverChanges();
    bool propagate(bool remember);
    bool trial(int i, int direction, int missing, const int need[4], bool remember);
    bool canRecheck(int i, int d, int missing, const int need[4]) const;
    int bridgesOnJoin(int e) const;
    bool doneOnJoin(int i) const;
    int countOnJoin(int i) const;
    bool blockedOnJoin(int e) const;
    bool settledOnJoin(int i);
    bool joinIsFixpoint(int i, int d);
    bool recheck(int i, int d);
    bool tryWay(int i, int d, int missing, const int need[4], bool useMemo);

    IslandModel& m_;

    // Islands that would act on the board the trials start from; none in the driver's trial step,
    // which only starts at a fixpoint of its sweeps.
    std::int16_t unsettled_[maxIslands];
    int unsettledCount_ = 0;

    // Per solve: the ways of an island missing one bridge whose trial contradicted.
    std::uint8_t oneMissingFails_[maxIslands];

    // Survivors' memo: what each surviving trial read, as a bit set of islands.
    std::uint64_t trialReads_[islandWords];
    std::uint64_t survivorReads_[maxIslands][4][islandWords];
    std::uint32_t survivorWords_[maxIslands][4];  // which words of survivorReads_ are not zero
    std::uint8_t survivorKnown_[maxIslands];      // a bit per way: still survives as remembered
    std::uint64_t hasSurvivor_[islandWords];
    std::uint32_t groupChecked_[maxIslands] = {};
    std::uint32_t groupCheck_ = 0;
    std::int16_t witnesses_[maxIslands];
    int witnessCount_ = 0;

    // Remembered fixpoints, in a pool that is a ring over the last entries written: edge e raised
    // to n as 4e + n, island i marked as -1 - i, witness i as witnessEntry - i.
    static constexpr std::uint32_t poolSize = 1 << 17;
    static constexpr int witnessEntry = -2 * maxIslands;
    std::int16_t pool_[poolSize];
    std::uint32_t poolWritten_ = 0;
    std::uint8_t survivorStored_[maxIslands];  // a bit per way: the fixpoint is in the pool
    std::uint32_t storedStart_[maxIslands][4];
    std::int32_t storedLength_[maxIslands][4];
    std::int32_t storedLogAt_[maxIslands][4];       // driverLogLength when it was made
    std::uint16_t storedHypothesis_[maxIslands][4];  // the island's count and needs

    // Islands whose verdict may have changed since they last concluded nothing.
    std::uint64_t verdictPending_[islandWords];
    bool everyTrialFailedBefore_ = false;

    // The check of a join before it is laid.
    std::uint32_t heldStamp_[maxEdges + maxIslands] = {};  // edges, then islands marked
    std::uint8_t heldCount_[maxEdges];
    std::uint32_t keepUndone_[maxIslands] = {};  // a witness, or an end of one of the survivor's bridges
    std::uint32_t heldCheck_ = 0;
    std::uint32_t lookStamp_[maxIslands] = {};
    std::int16_t lookAt_[maxIslands];
};

}  // namespace kovra::solving
