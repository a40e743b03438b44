// tools/tncsim/default_world.cpp — the world the simulator lives in when it is given none.
#include "world.h"

namespace tncsim {

// The view points at a string literal and stays valid for the whole run. The raw string starts
// right after its opening parenthesis, so there is no blank first line, and it ends at the first
// closing parenthesis directly followed by a double quote, a pair the text must not contain. Words
// in braces such as {LINE} are left as they stand here.
std::string_view DefaultWorldText() {
    return R"(# The world built into tncsim: one of each kind of station, quick timings.
set mycall N0CALL
set fail-time 10
station N0BOX-1 mailbox
  signon [KAM-8.2-HM$]
  signon 99845 BYTES AVAILABLE
  prompt ENTER COMMAND: B,J,K,L,R,S, or Help >
  message 36 N0CALL N0ABC 01/21/07 10:01:43 Are we ready?
  text The antenna is up and the rig is on.
  text See you on the air tonight.
  beacon 20 120
station N0NOD-7 node
  alias NODE
  signon NODE:N0NOD-7} Welcome, connect onward with C CALL
  route N0FAR busy
  route N0GON failure
station N0CHT chat
  signon Hello from N0CHT, type something
  reply N0CHT heard: {LINE}
station N0FIL files
  signon N0FIL file server
  prompt FILES (DIR, D NAME, B) >
  file NEWS.TXT
  text News of the week: the club meets on Friday.
station N0ABC hf
  reply {MYCALL} DE N0ABC N0ABC TNX FER CALL K
traffic 5 30 N0ABC>CQ,WIDE1-1* UI CQ CQ CQ de N0ABC
traffic 12 45 N0XYZ>N0ABC I Good evening, how is the weather?
)";
}

}  // namespace tncsim
