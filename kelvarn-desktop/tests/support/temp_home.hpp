#pragma once
// A fresh HOME for one test: the per-user data directory becomes <tmp>/.local/share.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace kelvarn_test {

class TempHome : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path data_dir() const { return home / ".local/share"; }
    std::filesystem::path store_dir() const { return data_dir() / "plovar-tessik"; }
    std::filesystem::path config_file() const { return data_dir() / "kelvarn/config.json"; }

    std::filesystem::path home;

private:
    std::optional<std::string> old_home_, old_xdg_;
};

std::string read_file(const std::filesystem::path& path);
// Sets or clears a folder's immutable flag, which stops root's writes too; false when the file system
// takes no such flag.
bool set_immutable(const std::filesystem::path& dir, bool on);
void write_file(const std::filesystem::path& path, std::string_view content);

}  // namespace kelvarn_test
