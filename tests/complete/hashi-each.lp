% Many boards in one clingo run (with hashi.lp): one board at a time is active, and the script
% prints "board B: M" with M = 0, 1 or 2 (two or more) solutions.
#external active(B) : board(B).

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
