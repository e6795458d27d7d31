// Extraction of the same encrypted archives by UnZipManager (three at a time on its pool) and by
// Info-ZIP `unzip -P`, three processes at a time, timed in one run; prints the ratio.
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "update/archive_password.h"
#include "update/un_zip_manager.h"
#include "update/zip_output_stream.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Builds six password-protected archives once, then times how long UnZipManager and the unzip
// program take to unpack them, and compares the medians of five rounds. main first checks that
// unzip can run, and sets the device profile before asking UnZipManager for its folder. Each
// timing function empties its output folder and prepares its input before starting the clock. The
// two alternate within a round, so both meet similar machine conditions.
constexpr int kArchives = 6;
constexpr int kFilesPerArchive = 60;
constexpr size_t kFileBytes = 96 * 1024;
constexpr int kRounds = 5;

// A linear generator picks letters from 'a' to 'm', so the text is compressible and the same seed
// always gives the same bytes. The unsigned arithmetic wraps by definition.
std::string Content(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        s[i] = static_cast<char>('a' + (seed >> 16) % 13);
    }
    return s;
}

bool MakeArchives(const fs::path& folder, const std::string& password) {
    fs::create_directories(folder / "src");
    for (int a = 0; a < kArchives; ++a) {
        std::string error;
        auto zip = quendra::ZipOutputStream::Open((folder / ("data_" + std::to_string(a) + ".zip")).string(),
                                                            password, error);
        if (!zip) return false;
        bool ok = zip->AddDirectory({"pack" + std::to_string(a) + "/", std::time(nullptr), 0, true});
        for (int f = 0; f < kFilesPerArchive; ++f) {
            std::string name = "pack" + std::to_string(a) + "/file" + std::to_string(f) + ".bin";
            fs::path file = folder / "src" / (std::to_string(a) + "_" + std::to_string(f));
            FILE* out = std::fopen(file.c_str(), "wb");
            // File numbers stay below 1000, so each file gets its own seed: archive 2, file 5 uses
            // 2005.
            std::string bytes = Content(kFileBytes, static_cast<unsigned>(a * 1000 + f));
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
            // After one failure no more entries are added, and the result is reported once the
            // loop ends.
            ok = ok && zip->AddFile({name, std::time(nullptr), bytes.size(), false}, file.string());
        }
        // Close has to succeed as well before the archive counts as written.
        if (!ok || !zip->Close()) return false;
    }
    return true;
}

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int a = 0; a < kArchives; ++a) names.push_back("data_" + std::to_string(a) + ".zip");
    return names;
}

// Copies the archives into the manager's folder before the clock starts. utilPath is joined to the
// names as a plain string, so it has to end in a slash.
double TimeUnZipManager(const fs::path& archives, const std::string& utilPath) {
    fs::remove_all(utilPath);
    fs::create_directories(utilPath);
    for (const auto& name : Names()) fs::copy_file(archives / name, utilPath + name);
    // Atomic because the callbacks may run on another thread while this one polls.
    std::atomic<bool> done{false}, failed{false};
    auto start = Clock::now();
    // Both success and failure set done, so the wait below ends either way. The callbacks refer to
    // local variables, so this function has to stay until the work is over.
    quendra::UnZipManager::UnZip(Names(), nullptr, [&] { done = true; }, [&](const auto&) { failed = done = true; });
    while (!done) std::this_thread::sleep_for(std::chrono::microseconds(200));
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Called after the time is taken, so stopping the pool is not measured.
    quendra::UnZipManager::Shutdown();
    if (failed) std::fprintf(stderr, "unzip_bench: UnZipManager failed\n");
    return seconds;
}

double TimeInfoZip(const fs::path& archives, const fs::path& out, const std::string& password) {
    fs::remove_all(out);
    fs::create_directories(out);
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    auto start = Clock::now();
    std::vector<std::thread> workers;
    // Uses the manager's own limit as the number of workers, so both sides unpack equally many
    // archives at a time.
    for (int w = 0; w < quendra::UnZipManager::MaxUpZipNum; ++w) {
        workers.emplace_back([&] {
            // The atomic increment hands each index to one worker. Whoever finishes first takes
            // the next archive, and a worker stops when it draws 6 or more.
            for (int i; (i = next++) < kArchives;) {
                // The -o option overwrites without asking, so no process can stop to wait for an
                // answer.
                std::string cmd = "unzip -qq -o -P '" + password + "' '" + (archives / Names()[i]).string() + "' -d '" +
                                  out.string() + "'";
                if (std::system(cmd.c_str()) != 0) failed = true;
            }
        });
    }
    for (auto& t : workers) t.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (failed) std::fprintf(stderr, "unzip_bench: unzip failed\n");
    return seconds;
}

// Sorts its own copy and takes the middle value, index 2 of 5. The list must not be empty; with an
// even count it returns the upper of the two middle values.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {  // ignores the arguments scripts/bench.sh passes to Google Benchmark programs
    // Exits with 0, so a machine without unzip skips the comparison instead of failing.
    if (std::system("unzip -v > /dev/null 2>&1") != 0) {
        std::printf("unzip_bench: Info-ZIP unzip is not installed, nothing to compare with\n");
        return 0;
    }
    quendra::Log::SetConsoleEnabled(false);
    fs::path root = fs::temp_directory_path() / ("quendra-unzip-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const std::string password = quendra::ArchivePassword::Current();
    if (!MakeArchives(root / "archives", password)) {
        std::fprintf(stderr, "unzip_bench: cannot write the archives\n");
        return 1;
    }
    quendra::DeviceProfile device;
    device.platform = quendra::RuntimePlatform::Android;
    device.persistentDataPath = (root / "device").string();
    // Set before UtilPath() is called below, so the device folder lies under the temporary root.
    quendra::Application::SetProfile(device);
    const std::string utilPath = quendra::UnZipManager::UtilPath();

    std::vector<double> ours, theirs;
    for (int r = 0; r < kRounds; ++r) {
        ours.push_back(TimeUnZipManager(root / "archives", utilPath));
        theirs.push_back(TimeInfoZip(root / "archives", root / "infozip", password));
    }
    double a = Median(ours), b = Median(theirs);
    // 6 archives of 60 files with 98,304 bytes each come to about 35.4 million bytes, counted
    // unpacked.
    double megabytes = kArchives * kFilesPerArchive * static_cast<double>(kFileBytes) / 1e6;
    std::printf("unzip_bench: %d encrypted archives, %.1f MB unpacked, median of %d rounds\n", kArchives, megabytes,
                kRounds);
    std::printf("  UnZipManager (3 at a time)     %8.1f ms\n", a * 1e3);
    std::printf("  unzip -P (3 processes at a time) %6.1f ms\n", b * 1e3);
    // Below 1 means UnZipManager was faster.
    std::printf("  ratio UnZipManager / unzip      %8.2f\n", a / b);
    fs::remove_all(root);
    return 0;
}
