#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

namespace SkarnTest {

// A fresh directory per test under the system's temporary folder, removed
// afterwards (read-only bits are cleared first so that removal succeeds).
class ScratchDirectory {
public:
    ScratchDirectory() {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "skarn-";
        if (info) name += std::string(info->test_suite_name()) + "-" + info->name();
        for (auto& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
        // Two appends: GCC 12 warns falsely (-Wrestrict) about "-" + std::string here.
        name += '-';
        name += std::to_string(counter++);
        root = std::filesystem::temp_directory_path() / name;
        std::error_code error;
        std::filesystem::remove_all(root, error);
        std::filesystem::create_directories(root);
    }
    ~ScratchDirectory() {
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(root, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(root, error);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& Path() const { return root; }

private:
    std::filesystem::path root;
};

} // namespace SkarnTest
