#pragma once

#include <cstddef>
#include <vector>

#include "backends/gnome/ListingEntry.h"
#include "backends/gnome/WorkerPool.h"

namespace platform::gnome {

// The size reads of a listed folder's entries (relative to the folder's open
// descriptor), each entry's result in its own fields: its size and identity,
// or the errno of a read that failed. is_folder[i] tells an entry that turned
// out to be a folder.
//
// A big folder's reads are shared out among the pool's workers: the calling
// worker reads too, and waits only for reads other workers have taken, so a
// busy or stopping pool never leaves it waiting for work nobody does.
// Answers false when the pool began stopping before every entry was read.
bool read_entry_sizes(int dir_fd, std::vector<ListingEntry>& entries, std::vector<char>& is_folder,
                      const WorkerPool::Queue& queue, std::size_t helpers);

}  // namespace platform::gnome
