// SPDX-License-Identifier: MIT
// Writes the seed corpora of the fuzz targets: harunami_fuzz_seeds OUTPUT_FOLDER [REAL_DATABASE]
// gives OUTPUT_FOLDER/database, OUTPUT_FOLDER/element_payload and OUTPUT_FOLDER/config_store.
#include "fuzz/SeedCorpus.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

namespace {

bool WriteSeeds(const std::filesystem::path& folder, const std::vector<HarunamiFuzz::Seed>& seeds)
{
    // Creates missing parent folders as well and accepts a folder that is already there.
    std::filesystem::create_directories(folder);
    for (const HarunamiFuzz::Seed& seed : seeds) {
        // A seed replaces an older file of the same name; other files in the folder stay.
        std::ofstream out(folder / seed.name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()),
                  static_cast<std::streamsize>(seed.bytes.size()));
        // Written bytes may still sit in the stream's buffer, so the flush comes before the test
        // to bring out a full disk. A file that could not be opened fails here too.
        if (!out.flush()) {
            std::cerr << "cannot write " << (folder / seed.name) << "\n";
            return false;
        }
    }
    std::cout << folder.filename().string() << ": " << seeds.size() << " seeds\n";
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The program's name counts as an argument, hence 2 or 3. Wrong usage exits with 2, a failed
    // read or write with 1.
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: " << argv[0] << " OUTPUT_FOLDER [REAL_DATABASE]\n";
        return 2;
    }
    // Stays empty without a second argument, and the seed functions then add no real records.
    std::vector<std::uint8_t> real;
    if (argc == 3) {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) {
            std::cerr << "cannot read " << argv[2] << "\n";
            return 1;
        }
        real.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::filesystem::path out = argv[1];
    // The first folder that fails stops the rest from being written.
    const bool written = WriteSeeds(out / "database", HarunamiFuzz::DatabaseSeeds(real)) &&
                         WriteSeeds(out / "element_payload", HarunamiFuzz::ElementPayloadSeeds(real)) &&
                         WriteSeeds(out / "config_store", HarunamiFuzz::ConfigSeeds());
    return written ? 0 : 1;
}
