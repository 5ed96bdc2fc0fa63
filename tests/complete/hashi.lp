% The rules of the bridges puzzle for clingo, an engine independent of the complete solver, over
% many boards in one run. Facts: board(B); island(B,I,N) island I needs N bridges; pair(B,E,I,J)
% islands I and J may be joined; cross(B,E,F) pairs E and F cover a common cell.
% The script solves one board at a time (active) and prints "board B: M" with M = 0, 1 or 2
% (two or more) solutions.
#external active(B) : board(B).
{ bridges(B,E,1); bridges(B,E,2) } 1 :- pair(B,E,_,_), active(B).
:- island(B,I,N), active(B),
   N != #sum { K,E : bridges(B,E,K), pair(B,E,I,_); K,E : bridges(B,E,K), pair(B,E,_,I) }.
:- bridges(B,E,_), bridges(B,F,_), cross(B,E,F).
used(B,E) :- bridges(B,E,_).
reached(B,I) :- board(B), active(B), I = #min { J : island(B,J,_) }.
reached(B,J) :- reached(B,I), used(B,E), pair(B,E,I,J).
reached(B,I) :- reached(B,J), used(B,E), pair(B,E,I,J).
:- island(B,I,_), active(B), not reached(B,I).
#show.

#script (python)
import clingo
def main(prg):
    prg.ground([("base", [])])
    boards = sorted(a.symbol.arguments[0].number for a in prg.symbolic_atoms.by_signature("board", 1))
    prg.configuration.solve.models = 2
    for b in boards:
        active = clingo.Function("active", [clingo.Number(b)])
        prg.assign_external(active, True)
        found = []
        prg.solve(on_model=lambda m: found.append(1))
        prg.assign_external(active, False)
        print("board %d: %d" % (b, len(found)), flush=True)
#end.
