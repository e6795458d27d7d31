// The sensitive-word filter against its plain reference, in the same run: detection and masking
// over 10 MB of chat lines (CJK, letters, capitals, digits, symbols) with a 10,000-word list,
// and loading that list.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "framework/shell_context.h"
#include "tests/widgets/shield_text_reference.h"
#include "ui/shield_text_tool.h"
#include "ui/utf8_text.h"

namespace quendra {
namespace {

// Measures two word filters on identical input. Corpus generates the word list and the chat lines
// once, and Shared hands that one copy to every benchmark. Fast and Reference offer the same
// method names, so each benchmark template runs unchanged over either. Both load the whole list in
// their constructors: detection and masking build the filter before the timed loop, while
// BM_LoadWords builds it inside.
struct Corpus {
    std::vector<std::string> words;
    std::vector<std::string> lines;
    size_t bytes = 0;

    Corpus() {
        // The fixed seed repeats the same corpus on every run with the same standard library; the
        // distributions may give other values under another one.
        std::mt19937 rng(3);
        // A few thousand CJK characters that words and lines share, as common characters do.
        std::vector<std::string> cjk;
        for (int i = 0; i < 2500; ++i) {
            std::string c;
            // The range runs from 0x4E00 to 0x4E00 + 0x51BB = 0x9FBB. Draws can repeat, so the
            // pool may hold fewer than 2500 distinct characters.
            Utf8Append(c, static_cast<char32_t>(0x4E00 + std::uniform_int_distribution<int>(0, 0x51BB)(rng)));
            cjk.push_back(c);
        }
        // The space is listed three times to make it three picks in 13.
        const std::string symbols[] = {" ", " ", " ", "!", "?", ",", ".", "~", "*", "，", "。", "！", "\U0001F600"};
        // The upper bound is inclusive, hence n - 1; n must be at least 1, as 0 would wrap around.
        auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
        auto letters = [&](size_t n, bool capitals) {
            std::string s;
            for (size_t i = 0; i < n; ++i) {
                char c = static_cast<char>('a' + pick(26));
                // With capitals on, about one letter in four is raised: 'a' is 97, and 97 - 32 =
                // 65 is 'A'.
                s += capitals && pick(4) == 0 ? static_cast<char>(c - 32) : c;
            }
            return s;
        };
        while (words.size() < 10000) {
            std::string w;
            // Out of ten picks, five give 2 to 4 CJK characters, three give 4 to 8 letters, one
            // gives letters with a number up to 999, and one mixes a CJK character with letters.
            // Repeated words are kept.
            switch (pick(10)) {
            case 0: case 1: case 2: case 3: case 4:
                for (size_t i = 0, n = 2 + pick(3); i < n; ++i) w += cjk[pick(cjk.size())];
                break;
            case 5: case 6: case 7: w = letters(4 + pick(5), false); break;
            case 8: w = letters(2 + pick(3), false) + std::to_string(pick(1000)); break;
            default: w = cjk[pick(cjk.size())] + letters(2 + pick(3), false);
            }
            words.push_back(w);
        }
        // Chat lines of 10 to 120 characters; about one in thirty holds a word of the list.
        while (bytes < 10u << 20) {
            std::string line;
            // Here i counts characters, not bytes. A letter run is not cut at the target: with n =
            // 10 and i = 9, a run of 6 ends the line at 15.
            for (size_t i = 0, n = 10 + pick(111); i < n;) {
                const size_t kind = pick(100);
                if (kind < 55) {
                    line += cjk[pick(cjk.size())], ++i;
                } else if (kind < 80) {
                    // This n hides the line length on purpose of the next statement, where i
                    // advances by the run.
                    const size_t n = 1 + pick(6);
                    line += letters(n, true), i += n;
                } else if (kind < 88) {
                    line += static_cast<char>('0' + pick(10)), ++i;
                } else {
                    line += symbols[pick(std::size(symbols))], ++i;
                }
            }
            if (pick(30) == 0) line.insert(0, words[pick(words.size())]);
            bytes += line.size();
            lines.push_back(std::move(line));
        }
    }
};

const Corpus& Shared() {
    static const Corpus c;
    return c;
}

struct Fast {
    Fast() {
        ShellContext::Reset();
        for (const std::string& w : Shared().words) ShieldTextTool::AddShieldText(w);
    }
    // Resetting here as well as in the constructor leaves no words behind for the next filter, so
    // two Fast objects must not overlap in time.
    ~Fast() { ShellContext::Reset(); }
    bool IsHasShield(const std::string& s) { return ShieldTextTool::IsHasShield(s); }
    std::string IsHasShieldAndChange(const std::string& s) { return ShieldTextTool::IsHasShieldAndChange(s); }
};

struct Reference : test::ShieldTextReference {
    Reference() {
        for (const std::string& w : Shared().words) AddShieldText(w);
    }
};

template <class Filter>
void BM_Detect(benchmark::State& state) {
    const Corpus& c = Shared();
    Filter f;
    size_t found = 0;
    for (auto _ : state) {
        // Restarted on each pass, so the percentage below describes one pass whatever the
        // iteration count.
        found = 0;
        for (const std::string& line : c.lines) found += f.IsHasShield(line);
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
    state.counters["found %"] = 100.0 * static_cast<double>(found) / static_cast<double>(c.lines.size());
}
BENCHMARK(BM_Detect<Fast>)->Name("BM_Detect_Fast")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Detect<Reference>)->Name("BM_Detect_Reference")->Unit(benchmark::kMillisecond);

template <class Filter>
void BM_Mask(benchmark::State& state) {
    const Corpus& c = Shared();
    Filter f;
    for (auto _ : state)
        for (const std::string& line : c.lines) benchmark::DoNotOptimize(f.IsHasShieldAndChange(line));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}
BENCHMARK(BM_Mask<Fast>)->Name("BM_Mask_Fast")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mask<Reference>)->Name("BM_Mask_Reference")->Unit(benchmark::kMillisecond);

template <class Filter>
void BM_LoadWords(benchmark::State& state) {
    // Builds the corpus before timing starts; otherwise the first filter constructed would be
    // charged for generating it.
    Shared();
    for (auto _ : state) {
        // The filter dies at the end of each iteration, so its destructor is timed too.
        Filter f;
        benchmark::DoNotOptimize(&f);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * Shared().words.size()));
}
BENCHMARK(BM_LoadWords<Fast>)->Name("BM_LoadWords_Fast")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWords<Reference>)->Name("BM_LoadWords_Reference")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quendra

BENCHMARK_MAIN();
