// The trial step on the island model and the memory of what its trials found.
#include "solver/trials.h"

#include "solver/grid.h"

#include <bit>
#include <cstring>

namespace kovra::solving {

void Trials::start()
{
    std::memset(oneMissingFails_, 0, sizeof oneMissingFails_);
    std::memset(survivorKnown_, 0, sizeof survivorKnown_);
    std::memset(survivorStored_, 0, sizeof survivorStored_);
    poolWritten_ = 0;
    std::memset(hasSurvivor_, 0, sizeof hasSurvivor_);
    std::memset(verdictPending_, 0, sizeof verdictPending_);
    for (int i = 0; i < m_.islandTotal; ++i)
        setBit(verdictPending_, i);
    everyTrialFailedBefore_ = m_.closedSmallGroup;
    unsettledCount_ = 0;
}

void Trials::takeUnsettled()
{
    for (int i = 0; i < m_.islandTotal; ++i)
        if (wouldAct(i))
            unsettled_[unsettledCount_++] = static_cast<std::int16_t>(i);
}

bool Trials::wouldAct(int i)
{
    if (m_.isDone[i])
        return false;
    const int number = m_.islandNumber[i], count = m_.bridgeCount[i];
    if (number <= count)
        return true;
    int need[4];
    const int total = m_.needsOf(i, number - count, need);
    return number - count >= total - 1;
}

// The islands a trial looked at, for the survivors' memo: the island tried, every island visited
// and, while a remembered fixpoint is put back, every island that would have been. What they read
// is their own state and their partners'. Clears the model's `looked`.
void Trials::collectReads()
{
    std::memset(trialReads_, 0, sizeof trialReads_);
    for (int w = 0; w < islandWords; ++w) {
        for (std::uint64_t bits = m_.looked[w]; bits; bits &= bits - 1) {
            const int i = w * 64 + std::countr_zero(bits);
            setBit(trialReads_, i);
            for (int d = 0; d < 4; ++d)
                if (m_.islandPartner[i][d] >= 0)
                    setBit(trialReads_, m_.islandPartner[i][d]);
        }
        m_.looked[w] = 0;
    }
}

// Survivors' memo. A trial that ends without a contradiction is a deterministic run over what
// its visits read: the count, done mark and blocked edges of every island it looked at and of
// their partners, on a saved board that is a fixpoint of the sweeps (islands it did not reach do
// nothing either way). While none of those islands changes, the trial runs the same way and
// survives again. Its closed-group checks read more: a group it closed stays open on a fuller
// board as long as one undone island of it (a witness) stays undone, so that island is read too.

// When some island it read did change, a survivor is checked again from its fixpoint rather than
// from its hypothesis: the fixpoint of the same hypothesis on the fuller board is the fixpoint
// above the old one joined with the board (deduction is a closure: it only adds what every fuller
// board forces too). So the old fixpoint's changes go back on the board at once, without looks,
// and only the islands that read a change of the board since then are looked at. A join that is
// no board, a bridge across another or an island with more bridges than its number, is a
// contradiction of the trial itself. The changes are kept in a pool that starts afresh when full;
// the hypothesis must be the same: the island's count and needs as they were.

// What a hypothesis depends on: for an island missing one bridge its count alone (the bridge
// toward the way), for one missing two also the needs it gives the other ways.
std::uint16_t Trials::hypothesisKey(int i, int missing, const int need[4]) const
{
    if (missing == 1)
        return static_cast<std::uint16_t>(m_.bridgeCount[i] << 8);
    return static_cast<std::uint16_t>(m_.bridgeCount[i] << 8 | need[0] << 6 | need[1] << 4 | need[2] << 2 | need[3]);
}

// Adds a witness for every group the trial closed in part.
int witnessCount_ = 0;

bool Trials::addWitnesses(int mark)
{
    ++groupCheck_;
    witnessCount_ = 0;
    for (int k = mark; k < m_.trailLength; ++k) {
        if (m_.trail[k].kind != IslandModel::trailDone)
            continue;
        const int t = m_.trail[k].a;
        const int root = m_.findGroup(t);
        if (m_.groupSizeOf[root] >= m_.puzzle().islandCount || groupChecked_[root] == groupCheck_)
            continue;
        groupChecked_[root] = groupCheck_;
        // The group holds an undone island (the trial survived), so the ring reaches one.
        int u = t;
        do
            u = m_.groupNext[u];
        while (m_.isDone[u] && u != t);
        m_.solver().work += static_cast<std::uint64_t>(m_.groupSizeOf[root] / 16);
        if (m_.isDone[u])
            return false;
        setBit(trialReads_, u);
        witnesses_[witnessCount_++] = static_cast<std::int16_t>(u);
    }
    return true;
}

// At the end of a surviving trial, before its undo: what it read, and its fixpoint's changes.
void Trials::rememberSurvivor(int i, int d, std::uint16_t hypothesis, int mark)
{
    collectReads();
    survivorKnown_[i] = static_cast<std::uint8_t>(survivorKnown_[i] & ~(1 << d));
    survivorStored_[i] = static_cast<std::uint8_t>(survivorStored_[i] & ~(1 << d));
    if (!addWitnesses(mark))
        return;
    std::uint32_t words = 0;
    for (int w = 0; w < islandWords; ++w) {
        survivorReads_[i][d][w] = trialReads_[w];
        if (trialReads_[w])
            words |= std::uint32_t{1} << w;
    }
    survivorWords_[i][d] = words;
    survivorKnown_[i] = static_cast<std::uint8_t>(survivorKnown_[i] | 1 << d);
    setBit(hasSurvivor_, i);

    const std::uint32_t length = static_cast<std::uint32_t>(m_.trailLength - mark + witnessCount_);
    if (length > poolSize)
        return;
    storedStart_[i][d] = poolWritten_;
    auto put = [this](int entry) { pool_[poolWritten_++ & (poolSize - 1)] = static_cast<std::int16_t>(entry); };
    for (int k = mark; k < m_.trailLength; ++k) {
        const IslandModel::TrailEntry& t = m_.trail[k];
        if (t.kind == IslandModel::trailBridges)
            put(4 * t.a + m_.bridges[t.a]);
        else if (t.kind == IslandModel::trailDone)
            put(-1 - t.a);
    }
    for (int k = 0; k < witnessCount_; ++k)
        put(witnessEntry - witnesses_[k]);
    storedLength_[i][d] = static_cast<std::int32_t>(poolWritten_ - storedStart_[i][d]);
    storedLogAt_[i][d] = m_.driverLogLength;
    storedHypothesis_[i][d] = hypothesis;
    survivorStored_[i] = static_cast<std::uint8_t>(survivorStored_[i] | 1 << d);
}

// Islands whose verdict in the driver's trial step may have changed since they last concluded
// nothing: their own count, mark or edges, a partner's count or mark, or a remembered survivor
// of theirs changed. Every other island would conclude nothing again and is passed over; the
// first island that concludes is still the first in visiting order.
bool everyTrialFailedBefore_ = false;

void Trials::takeDriverChanges()
{
    if (m_.closedSmallGroup != everyTrialFailedBefore_) {
        everyTrialFailedBefore_ = m_.closedSmallGroup;
        for (int i = 0; i < m_.islandTotal; ++i)
            setBit(verdictPending_, i);
    }
    std::uint32_t changedWords = 0;
    for (int w = 0; w < islandWords; ++w)
        if (m_.changedIslands[w])
            changedWords |= std::uint32_t{1} << w;
    if (changedWords == 0)
        return;
    for (int j = nextBit(m_.changedIslands, islandWords, 0); j >= 0; j = nextBit(m_.changedIslands, islandWords, j + 1)) {
        setBit(verdictPending_, j);
        for (int d = 0; d < 4; ++d)
            if (m_.islandPartner[j][d] >= 0)
                setBit(verdictPending_, m_.islandPartner[j][d]);
    }
    for (int i = nextBit(hasSurvivor_, islandWords, 0); i >= 0; i = nextBit(hasSurvivor_, islandWords, i + 1)) {
        ++m_.solver().work;
        for (int known = survivorKnown_[i]; known; known &= known - 1) {
            const int d = std::countr_zero(static_cast<unsigned>(known));
            for (std::uint32_t both = survivorWords_[i][d] & changedWords; both; both &= both - 1) {
                const int w = std::countr_zero(both);
                if (survivorReads_[i][d][w] & m_.changedIslands[w]) {
                    survivorKnown_[i] = static_cast<std::uint8_t>(survivorKnown_[i] & ~(1 << d));
                    setBit(verdictPending_, i);
                    break;
                }
            }
        }
        if (survivorKnown_[i] == 0)
            clearBit(hasSurvivor_, i);
    }
    std::memset(m_.changedIslands, 0, sizeof m_.changedIslands);
}

// Deduces from the islands queued; true on a contradiction.
bool Trials::propagate(bool remember)
{
    while (!m_.trialContradiction && m_.queueCount > 0) {
        const int next = m_.popQueue();
        if (remember)
            setBit(m_.looked, next);
        Visit result = m_.handleIsland(next);
        if (result == Visit::tooFew || result == Visit::tooMany)
            m_.trialContradiction = true;
    }
    while (m_.queueCount > 0)
        m_.popQueue();
    return m_.trialContradiction;
}

// Lays a hypothesis for island i (need: its needs when the trial step reached it), deduces, and
// restores. True when the board then is not consistent. A survivor is remembered when asked.
bool Trials::trial(int i, int direction, int missing, const int need[4], bool remember)
{
    ++m_.solver().work;
    const std::uint16_t hypothesis = hypothesisKey(i, missing, need);
    m_.inTrial = true;
    m_.trialContradiction = false;
    const int mark = m_.trailLength;
    if (remember)
        setBit(m_.looked, i);
    if (missing == 1) {
        const int e = m_.islandEdge[i][direction];
        m_.setBridges(e, m_.bridges[e] + 1);
    } else {
        for (int d = 0; d < 4; ++d)
            if (d != direction && need[d] > 0)
                m_.setBridges(m_.islandEdge[i][d], m_.bridges[m_.islandEdge[i][d]] + need[d]);
    }
    m_.markIslandDone(i);
    for (int k = 0; k < unsettledCount_; ++k)
        m_.notify(unsettled_[k]);
    propagate(remember);
    if (remember && !m_.trialContradiction)
        rememberSurvivor(i, direction, hypothesis, mark);
    std::memset(m_.looked, 0, sizeof m_.looked);
    m_.undoTrail(mark);
    m_.inTrial = false;
    return m_.trialContradiction;
}

bool Trials::canRecheck(int i, int d, int missing, const int need[4]) const
{
    return (survivorStored_[i] >> d & 1) && poolWritten_ - storedStart_[i][d] <= poolSize &&
           storedHypothesis_[i][d] == hypothesisKey(i, missing, need);
}

// Before laying the join, it is checked where it lies: it is often a fixpoint already. An island
// reads on the join what it reads on the board where the survivor's fixpoint holds the board's
// changes or never reached, and what it read on that fixpoint elsewhere; so only an island the
// survivor read that also reads a change of the board its fixpoint does not hold can act. Those
// few are looked at on the join as it would be. A change the join cannot take that way (a bridge
// across one of the survivor's, or a witness or an end of one of its bridges now done, which
// might close one of its groups) sends the check the long way.

int Trials::bridgesOnJoin(int e) const { return heldStamp_[e] == heldCheck_ && heldCount_[e] > m_.bridges[e] ? heldCount_[e] : m_.bridges[e]; }
bool Trials::doneOnJoin(int i) const { return m_.isDone[i] || heldStamp_[maxEdges + i] == heldCheck_; }

int Trials::countOnJoin(int i) const
{
    int count = 0;
    for (int d = 0; d < 4; ++d)
        if (m_.islandEdge[i][d] >= 0)
            count += bridgesOnJoin(m_.islandEdge[i][d]);
    return count;
}

bool Trials::blockedOnJoin(int e) const
{
    if (m_.blockedBy[e] != 0)
        return true;
    for (int k = m_.crossFirst[e]; k < m_.crossFirst[e + 1]; ++k)
        if (bridgesOnJoin(m_.crossEdges[k]) > 0)
            return true;
    return false;
}

// handleIsland on the join, without acting: whether the island would do nothing.
bool Trials::settledOnJoin(int i)
{
    ++m_.solver().work;
    const int number = m_.islandNumber[i], count = countOnJoin(i);
    if (count > number)
        return false;
    if (doneOnJoin(i))
        return true;
    if (count == number)
        return false;
    const int missing = number - count;
    int total = 0;
    bool two = false;
    for (int d = 0; d < 4; ++d) {
        const int e = m_.islandEdge[i][d];
        if (e < 0)
            continue;
        const int onEdge = bridgesOnJoin(e);
        const int p = m_.islandPartner[i][d];
        if (onEdge == 2 || doneOnJoin(p) || blockedOnJoin(e))
            continue;
        const int partnerMissing = m_.islandNumber[p] - countOnJoin(p);
        if (partnerMissing <= 0)
            continue;
        const int need = (onEdge == 1 || partnerMissing == 1 || missing == 1) ? 1 : 2;
        total += need;
        two = two || need == 2;
    }
    return missing < total - 1 || (missing == total - 1 && !two);
}

bool Trials::joinIsFixpoint(int i, int d)
{
    ++heldCheck_;
    const std::uint32_t first = storedStart_[i][d];
    auto remembered = [this, first](int k) -> int { return pool_[(first + static_cast<std::uint32_t>(k)) & (poolSize - 1)]; };
    const int length = storedLength_[i][d];
    m_.solver().work += static_cast<std::uint64_t>(length / 8);
    for (int k = 0; k < length; ++k) {
        const int c = remembered(k);
        if (c <= witnessEntry) {
            keepUndone_[witnessEntry - c] = heldCheck_;
        } else if (c < 0) {
            heldStamp_[maxEdges - 1 - c] = heldCheck_;
        } else {
            const int e = c >> 2;
            heldStamp_[e] = heldCheck_;
            heldCount_[e] = static_cast<std::uint8_t>(c & 3);
            keepUndone_[m_.edgeEnd[e][0]] = heldCheck_;
            keepUndone_[m_.edgeEnd[e][1]] = heldCheck_;
        }
    }
    const std::uint64_t* reads = survivorReads_[i][d];
    auto read = [&](int j) { return (reads[j >> 6] >> (j & 63) & 1) != 0; };
    int looks = 0;
    auto look = [&](int j) {
        if (read(j) && lookStamp_[j] != heldCheck_) {
            lookStamp_[j] = heldCheck_;
            lookAt_[looks++] = static_cast<std::int16_t>(j);
        }
    };
    auto lookAround = [&](int j) {
        look(j);
        for (int dd = 0; dd < 4; ++dd)
            if (m_.islandPartner[j][dd] >= 0)
                look(m_.islandPartner[j][dd]);
    };
    for (int k = storedLogAt_[i][d]; k < m_.driverLogLength; ++k) {
        const int change = m_.driverLog[k];
        if (change < 0) {
            const int j = -1 - change;
            if (heldStamp_[maxEdges + j] == heldCheck_)
                continue;
            // Its group may close: a group the survivor left open keeps a witness undone, and a
            // group of islands done on the board alone is open on the board.
            if (keepUndone_[j] == heldCheck_)
                return false;
            lookAround(j);
            continue;
        }
        const int e = change >> 2;
        if (heldStamp_[e] == heldCheck_ && heldCount_[e] >= (change & 3))
            continue;
        for (int c = m_.crossFirst[e]; c < m_.crossFirst[e + 1]; ++c) {
            const int f = m_.crossEdges[c];
            if (heldStamp_[f] == heldCheck_ && heldCount_[f] > 0)
                return false;
            look(m_.edgeEnd[f][0]);
            look(m_.edgeEnd[f][1]);
        }
        lookAround(m_.edgeEnd[e][0]);
        lookAround(m_.edgeEnd[e][1]);
    }
    for (int k = 0; k < looks; ++k)
        if (!settledOnJoin(lookAt_[k]))
            return false;
    storedLogAt_[i][d] = m_.driverLogLength;
    survivorKnown_[i] = static_cast<std::uint8_t>(survivorKnown_[i] | 1 << d);
    setBit(hasSurvivor_, i);
    return true;
}

// The remembered survivor (i, d) on the board as it is now; true on a contradiction.
bool Trials::recheck(int i, int d)
{
    if (joinIsFixpoint(i, d))
        return false;
    ++m_.solver().work;
    const std::uint16_t hypothesis = storedHypothesis_[i][d];
    m_.inTrial = true;
    m_.trialContradiction = false;
    const int mark = m_.trailLength;
    setBit(m_.looked, i);
    const std::uint32_t first = storedStart_[i][d];
    auto remembered = [this, first](int k) -> int { return pool_[(first + static_cast<std::uint32_t>(k)) & (poolSize - 1)]; };
    const int length = storedLength_[i][d];
    // Bridges first: a group is only closed once every union is made.
    m_.quiet = true;
    for (int k = 0; k < length && !m_.trialContradiction; ++k) {
        const int c = remembered(k);
        if (c < 0)
            continue;
        const int e = c >> 2, count = c & 3;
        if (count <= m_.bridges[e])
            continue;
        if (m_.bridges[e] == 0 && m_.blockedBy[e] != 0) {
            m_.trialContradiction = true;
            break;
        }
        m_.setBridges(e, count);
        const int a = m_.edgeEnd[e][0], b = m_.edgeEnd[e][1];
        if (m_.bridgeCount[a] > m_.islandNumber[a] || m_.bridgeCount[b] > m_.islandNumber[b])
            m_.trialContradiction = true;
    }
    for (int k = 0; k < length && !m_.trialContradiction; ++k)
        if (remembered(k) < 0 && remembered(k) > witnessEntry && !m_.isDone[-1 - remembered(k)])
            m_.markIslandDone(-1 - remembered(k));
    m_.quiet = false;
    if (!m_.trialContradiction) {
        // Islands that read a change of the board since; one outside the survivor's reads sees
        // only the board as it is, a fixpoint.
        const std::uint64_t* reads = survivorReads_[i][d];
        auto notifyIfRead = [&](int j) {
            if (reads[j >> 6] >> (j & 63) & 1)
                m_.notify(j);
        };
        auto notifyAroundIfRead = [&](int j) {
            notifyIfRead(j);
            for (int dd = 0; dd < 4; ++dd)
                if (m_.islandPartner[j][dd] >= 0)
                    notifyIfRead(m_.islandPartner[j][dd]);
        };
        for (int k = storedLogAt_[i][d]; k < m_.driverLogLength; ++k) {
            const int change = m_.driverLog[k];
            if (change < 0) {
                notifyAroundIfRead(-1 - change);
                continue;
            }
            const int e = change >> 2;
            notifyAroundIfRead(m_.edgeEnd[e][0]);
            notifyAroundIfRead(m_.edgeEnd[e][1]);
            for (int c = m_.crossFirst[e]; c < m_.crossFirst[e + 1]; ++c) {
                notifyIfRead(m_.edgeEnd[m_.crossEdges[c]][0]);
                notifyIfRead(m_.edgeEnd[m_.crossEdges[c]][1]);
            }
        }
        propagate(true);
    }
    while (m_.queueCount > 0)
        m_.popQueue();
    if (!m_.trialContradiction)
        rememberSurvivor(i, d, hypothesis, mark);
    else
        survivorStored_[i] = static_cast<std::uint8_t>(survivorStored_[i] & ~(1 << d));
    std::memset(m_.looked, 0, sizeof m_.looked);
    m_.undoTrail(mark);
    m_.inTrial = false;
    return m_.trialContradiction;
}

// A way of island i on the board as it is: true when its trial contradicts.
bool Trials::tryWay(int i, int d, int missing, const int need[4], bool useMemo)
{
    if (useMemo && (survivorKnown_[i] >> d & 1))
        return false;
    if (useMemo && canRecheck(i, d, missing, need))
        return recheck(i, d);
    return trial(i, d, missing, need, useMemo);
}

// Per autoSolve: the ways of an island missing one bridge whose trial contradicted. A hypothesis
// that contradicts on a board contradicts on every fuller one, and while the island still misses
// one bridge its hypothesis toward a way is the same bridge, so the verdict stands.

// `useMemo` only for the driver, whose trial steps start at a fixpoint of its sweeps on a board
// that only ever grows.
void Trials::step(bool useMemo)
{
    // The board saved as the rules save it before their trials.
    GridRules(m_.puzzle(), m_.solver()).saveBoard();
    if (useMemo)
        takeDriverChanges();
    // A closed group too small on the saved board stays closed in every trial.
    const bool everyTrialFails = m_.closedSmallGroup;
    for (int i = useMemo ? nextBit(verdictPending_, islandWords, 0) : 0; i >= 0 && i < m_.islandTotal;
         i = useMemo ? nextBit(verdictPending_, islandWords, i + 1) : i + 1) {
        ++m_.solver().work;
        // Settled unless a survivor of it could not be remembered.
        bool settled = true;
        if (m_.isDone[i]) {
            if (useMemo)
                clearBit(verdictPending_, i);
            continue;
        }
        const int missing = m_.islandNumber[i] - m_.bridgeCount[i];
        int need[4];
        if (missing == 1) {
            m_.needsOf(i, 1, need);
            int survivors = 0, survivor = 0;
            // Two survivors settle it: no conclusion, whatever the other ways give.
            for (int d = 0; d < 4 && survivors < 2; ++d) {
                if (need[d] <= 0 || everyTrialFails || (oneMissingFails_[i] >> d & 1))
                    continue;
                if (!tryWay(i, d, 1, need, useMemo)) {
                    ++survivors;
                    survivor = d;
                    settled = settled && (survivorKnown_[i] >> d & 1);
                } else {
                    oneMissingFails_[i] = static_cast<std::uint8_t>(oneMissingFails_[i] | 1 << d);
                }
            }
            if (survivors == 1) {
                const int e = m_.islandEdge[i][survivor];
                m_.setBridges(e, m_.bridges[e] + 1);
                m_.markIslandDone(i);
                return;
            }
        } else if (missing == 2) {
            const int total = m_.needsOf(i, 2, need);
            for (int d = 0; d < 4; ++d) {
                if (need[d] != 2 || total - need[d] > 2)
                    continue;
                if (everyTrialFails || tryWay(i, d, 2, need, useMemo)) {
                    m_.setBridges(m_.islandEdge[i][d], 1);
                    m_.puzzle().messageIndex = 0;
                    return;
                }
                settled = settled && (survivorKnown_[i] >> d & 1);
            }
        }
        if (useMemo && settled)
            clearBit(verdictPending_, i);
    }
    m_.puzzle().messageIndex = 2;
}

}  // namespace kovra::solving
