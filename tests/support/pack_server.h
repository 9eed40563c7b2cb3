#pragma once

// A promotion pack server on loopback (port chosen by the system), for tests that fetch packs
// over real HTTP. Tests that include it link cpp-httplib.
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace stunt::testing {

class PackServer {
  public:
    // Serves the body given to Serve under `path` (for example "/cp/com.game.zip").
    explicit PackServer(const std::string& path) {
        server_.Get(path, [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            res.set_content(pack_, "application/zip");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~PackServer() {
        using namespace std::chrono_literals;
        for (int i = 0; i < 500 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(10ms);
        server_.stop();
        thread_.join();
    }
    PackServer(const PackServer&) = delete;
    PackServer& operator=(const PackServer&) = delete;

    void Serve(std::string pack) {
        std::lock_guard lock(mutex_);
        pack_ = std::move(pack);
    }
    std::string Base(const std::string& folder) const {
        return "http://127.0.0.1:" + std::to_string(port_) + folder;
    }

  private:
    std::mutex mutex_;
    std::string pack_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace stunt::testing
