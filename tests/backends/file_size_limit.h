#pragma once

#include <sys/resource.h>
#include <csignal>

namespace stunt::backends::testing {

// Makes the process unable to grow any file, as a full disk would (writes fail with EFBIG instead
// of ENOSPC, which SQLite reports as a failed write just the same).
class FileSizeLimit {
  public:
    FileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &saved_action_);
        rlimit none = saved_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;  // lifts the limit once
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() { Lift(); }
    void Lift() {
        if (lifted_) return;
        setrlimit(RLIMIT_FSIZE, &saved_);
        sigaction(SIGXFSZ, &saved_action_, nullptr);
        lifted_ = true;
    }

  private:
    rlimit saved_ = {};
    struct sigaction saved_action_ = {};
    bool lifted_ = false;
};

}  // namespace stunt::backends::testing
