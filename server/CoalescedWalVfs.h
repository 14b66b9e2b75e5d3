// A SQLite file layer over the system's that hands the log frames of a commit to the kernel in
// one write instead of two a page (a frame's header, then its page). On the writer at small
// batches those writes were about a quarter of its time.
#pragma once

namespace quorvelle::server {

// The name to open a database with (sqlite3_open_v2's zVfs); registered on the first call.
const char* CoalescedWalVfsName();

}  // namespace quorvelle::server
