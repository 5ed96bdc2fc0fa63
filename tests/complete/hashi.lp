% The rules of the bridges puzzle for clingo, an engine independent of the complete solver.
% Facts: board(B); island(B,I,N) island I needs N bridges; pair(B,E,I,J) islands I and J may be
% joined; cross(B,E,F) pairs E and F cover a common cell; active(B) the board being solved (for one
% board a fact; hashi-each.lp solves many boards one after the other).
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
