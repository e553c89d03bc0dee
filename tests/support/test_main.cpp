// The main of every test program: each test process gets a home and a temporary folder of its own,
// so that nothing a test runs (Qt's file dialog remembers its folders, for one) writes into the
// real home, and whatever a test or a program it starts leaves in TMPDIR goes with the home.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

class OwnHome {
 public:
  OwnHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plant-test-home-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    home_ = pattern;
    for (const auto& [variable, below] : {std::pair{"HOME", ""}, {"XDG_CONFIG_HOME", "/.config"},
                                          {"XDG_CACHE_HOME", "/.cache"}, {"XDG_DATA_HOME", "/.local/share"},
                                          {"XDG_STATE_HOME", "/.local/state"}, {"XDG_RUNTIME_DIR", "/runtime"},
                                          {"TMPDIR", "/tmp"}}) {
      const std::string path = home_ + below;
      std::filesystem::create_directories(path);
      setenv(variable, path.c_str(), 1);
    }
    chmod((home_ + "/runtime").c_str(), 0700);  // as a runtime directory must be
  }
  ~OwnHome() {
    std::error_code ignored;
    if (!home_.empty()) std::filesystem::remove_all(home_, ignored);
  }
  OwnHome(const OwnHome&) = delete;
  OwnHome& operator=(const OwnHome&) = delete;

 private:
  std::string home_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const OwnHome home;
  return RUN_ALL_TESTS();
}
