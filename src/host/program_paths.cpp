#include "host/program_paths.h"

namespace kestovar::host {

std::filesystem::path executableDir() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : exe.parent_path();
}

bool runFromBuildTree() {
    const auto exeDir = executableDir();
    std::error_code error;
    return !exeDir.empty() && std::filesystem::equivalent(exeDir, KESTOVAR_BUILD_BIN_DIR, error);
}

std::filesystem::path bundledDataDir() {
    if (runFromBuildTree()) {
        return KESTOVAR_BUILD_DATA_DIR;
    }
    if (const auto exeDir = executableDir(); !exeDir.empty()) {
        std::error_code error;
        auto beside = exeDir.parent_path() / "share" / "kestovar";
        if (std::filesystem::is_directory(beside, error)) {
            return beside;
        }
    }
    return KESTOVAR_INSTALL_DATA_DIR;
}

} // namespace kestovar::host
