/*
 * Checks the file layer of BackupFileQZ: a backup is one JSON object in a plain zlib stream. Files
 * are written and read in both directions against zlib's own functions, so a matching error in the
 * writer and the reader cannot hide. Failures are provoked with paths that cannot be opened, a
 * stream buffer that stops accepting bytes, a full device and damaged input, and each must surface
 * as the right kind of exception. The last part tests how readQASlots fills a given number of
 * quick access slots.
 */
#include "sevo-sdk/backup/BackupFileQZ.h"

#include <boost/iostreams/filter/zlib.hpp>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

namespace
{
using kvex::sevo::backup::BackupFileQZ;
using kvex::sevo::interface::AmpIndex;
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, which is why callers check the size or the
// content.
std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file is closed on return, so a reader may open it straight away.
void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// zlib's own one-shot compress and inflate, independent of the code under test.
std::string zlibCompress(const std::string& text)
{
    // Starts at the worst-case length; compress2 sets size to the real one, and the string is cut
    // to it below.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string bytes(size, '\0');
    const int result =
        compress2(reinterpret_cast<Bytef*>(bytes.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                  static_cast<uLong>(text.size()), Z_DEFAULT_COMPRESSION);
    EXPECT_EQ(result, Z_OK);
    bytes.resize(size);
    return bytes;
}

std::string zlibInflate(const std::string& bytes)
{
    // Zeroed fields tell zlib to use its default allocators, and they have to be set before
    // inflateInit.
    z_stream stream{};
    EXPECT_EQ(inflateInit(&stream), Z_OK);
    // next_in is not const in zlib's interface, but inflate only reads from it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::string text;
    int result = Z_OK;
    // Runs until the stream ends or zlib reports an error. Input that breaks off early cannot loop
    // for ever: inflate returns an error once it can make no progress.
    while (result == Z_OK)
    {
        char chunk[4096];
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        // avail_out is what is left of the chunk, so the difference is what this pass produced.
        text.append(chunk, sizeof chunk - stream.avail_out);
    }
    EXPECT_EQ(result, Z_STREAM_END);
    // The file must end exactly with the stream, with nothing after the checksum.
    EXPECT_EQ(stream.avail_in, 0u) << "bytes after the stream";
    inflateEnd(&stream);
    return text;
}

class BackupFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("backup-file-" + std::string(info->name()) + "-" +
                                           std::to_string(static_cast<long>(::getpid())));
        fs::remove_all(dir);
        // The name of a parameterised test contains a slash, so dir can be nested and its parent
        // has to be created too.
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Only forms the path; nothing is created.
    std::string file(const std::string& name) const { return (dir / name).string(); }

    fs::path dir;
};

// A single preset is enough here, because writeFile and readFile do not check the number of
// presets.
const nlohmann::json sampleContents = {
    {"family", "kestrin-qz"},
    {"presets", nlohmann::json::array({{{"info", {{"displayName", "CLEAN   LEAD    "}}}}})},
    {"settings", {{"usb_gain", 3.5}, {"qa_slots", {1, 5}}}}};

TEST_F(BackupFileTest, WritesOneCompactObjectAsPlainZlibStream)
{
    const std::string path = file("guitar.bak");
    BackupFileQZ::writeFile(path, sampleContents);
    const std::string bytes = readBytes(path);
    ASSERT_GE(bytes.size(), 2u);
    // Deflate, 32 KB window, default level.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x9C);
    // Keys come out sorted, so qa_slots precedes usb_gain although it is given second, and the
    // dump has no white space between tokens.
    EXPECT_EQ(zlibInflate(bytes),
              R"({"family":"kestrin-qz","presets":[{"info":{"displayName":"CLEAN   LEAD    "}}],)"
              R"("settings":{"qa_slots":[1,5],"usb_gain":3.5}})");
    EXPECT_EQ(BackupFileQZ::readFile(path), sampleContents);
}

TEST_F(BackupFileTest, WritingReplacesALongerFile)
{
    const std::string path = file("old.bak");
    // Far longer than the compressed sample, so without truncation the old bytes would remain
    // after the new stream.
    writeBytes(path, std::string(100000, 'x'));
    BackupFileQZ::writeFile(path, sampleContents);
    EXPECT_EQ(BackupFileQZ::readFile(path), sampleContents);
}

TEST_F(BackupFileTest, LargeContentsRoundTrip)
{
    // Many steps of the writer in both directions, and text that hardly compresses, so the file
    // itself is read in several pieces.
    nlohmann::json contents = sampleContents;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 60; ++i)
    {
        std::string nodes(6000, ' ');
        for (char& c : nodes)
        {
            // Unsigned arithmetic wraps, which gives the same sequence on every run.
            seed = seed * 1664525u + 1013904223u;
            // Uses the top byte, since the low bits of such a generator repeat after short
            // periods.
            c = static_cast<char>('a' + (seed >> 24) % 26);
        }
        contents["presets"].push_back({{"nodes", nodes}, {"i", i}});
    }
    const std::string path = file("large.bak");
    BackupFileQZ::writeFile(path, contents);
    // Makes sure that the text really resisted compression: 60 strings of 6000 letters, at about
    // 4.7 bits a letter, come to some 211,000 bytes, just above the 196,608 required.
    ASSERT_GT(std::filesystem::file_size(path), 3u * 64 * 1024);
    EXPECT_EQ(BackupFileQZ::readFile(path), contents);
}

TEST_F(BackupFileTest, ReadsStreamsOfAnyZlibWriter)
{
    const std::string path = file("other.bak");
    // Indented JSON from another compressor call: neither the layout nor the writer may matter.
    writeBytes(path, zlibCompress(sampleContents.dump(2)));
    EXPECT_EQ(BackupFileQZ::readFile(path), sampleContents);
}

TEST_F(BackupFileTest, SkipsByteOrderMark)
{
    const std::string path = file("bom.bak");
    writeBytes(path, zlibCompress("\xEF\xBB\xBF" + sampleContents.dump()));
    EXPECT_EQ(BackupFileQZ::readFile(path), sampleContents);
}

TEST_F(BackupFileTest, ReadsContentsOfExactlyTheCap)
{
    std::string text = "{}";
    // White space after the object is valid JSON, so the text can be padded to exactly the limit
    // and still parse as an empty object. The oversizeStream case below goes one byte further.
    text.resize(BackupFileQZ::maxInflatedSize, ' ');
    const std::string path = file("cap.bak");
    writeBytes(path, zlibCompress(text));
    EXPECT_EQ(BackupFileQZ::readFile(path), nlohmann::json::object());
}

TEST_F(BackupFileTest, WriteFailuresAreReported)
{
    struct Case
    {
        std::string path;
        std::string message;
    };
    // Neither path can be opened for writing: the first lies in a directory that does not exist,
    // the second is a directory itself.
    const std::string missingDir = file("no-such-dir/x.bak");
    const std::vector<Case> cases{
        {missingDir, "BackupQZ could not open \"" + missingDir + "\" for writing!"},
        {dir.string(), "BackupQZ could not open \"" + dir.string() + "\" for writing!"},
    };
    for (const auto& c : cases)
    {
        try
        {
            BackupFileQZ::writeFile(c.path, sampleContents);
            ADD_FAILURE() << c.path;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

// Takes bytes up to a limit and refuses the rest, as a disk that fills up part-way does.
class RefusingBuffer : public std::streambuf
{
public:
    explicit RefusingBuffer(std::size_t limit)
        : limit(limit)
    {
    }
    const std::string& taken() const { return bytes; }

protected:
    int overflow(int c) override
    {
        // Called with eof, there is no character to store, and not_eof signals success. No put
        // area is ever set up, so each single character also arrives here and goes through xsputn.
        if (c == traits_type::eof())
        {
            return traits_type::not_eof(c);
        }
        const char one = traits_type::to_char_type(c);
        return xsputn(&one, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* data, std::streamsize count) override
    {
        // bytes never grows beyond limit, so the subtraction cannot wrap.
        const auto room = static_cast<std::streamsize>(limit - bytes.size());
        const auto accepted = std::min(count, room);
        bytes.append(data, static_cast<std::size_t>(accepted));
        // Returning less than count is how a stream buffer refuses data; ostream::write then sets
        // badbit.
        return accepted;
    }

private:
    std::size_t limit;
    std::string bytes;
};

// Text the compressor cannot shrink much, so it writes out while the text is still going in.
nlohmann::json incompressibleContents()
{
    // The standard fixes the output of mt19937 for a given seed, so the text is the same
    // everywhere. A library distribution would not promise that, hence the plain remainder.
    std::mt19937 random(7);
    std::string noise;
    for (int i = 0; i < 200000; ++i)
    {
        noise.push_back(static_cast<char>('a' + random() % 26));
    }
    return nlohmann::json{{"family", "kestrin-qz"}, {"noise", noise}};
}

TEST(BackupStreamTest, AStreamThatRefusesPartWayIsNotReportedAsSuccess)
{
    const auto contents = incompressibleContents();
    // As good as unlimited, yet halved so that the room still fits the signed streamsize.
    RefusingBuffer roomy(std::numeric_limits<std::size_t>::max() / 2);
    std::ostream whole(&roomy);
    BackupFileQZ::writeStream(whole, contents, "roomy");
    // Proves that the complete stream is good, so its length can serve as the measure for the half
    // below.
    ASSERT_EQ(zlibInflate(roomy.taken()), contents.dump());

    // The same contents compress to the same bytes, so this buffer fills up half-way through the
    // output.
    RefusingBuffer full(roomy.taken().size() / 2);
    std::ostream partial(&full);
    try
    {
        BackupFileQZ::writeStream(partial, contents, "half");
        FAIL() << "a stream that took " << full.taken().size() << " of " << roomy.taken().size()
               << " bytes passed";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "BackupQZ could not write \"half\"!");
    }
}

// Small contents fail only when the file is closed; large ones while the compressor still writes,
// where a refused write must not leave it retrying for ever.
TEST_F(BackupFileTest, FullDiskIsNotReportedAsSuccess)
{
    // The device exists on Linux, where every write to it fails for lack of space; elsewhere the
    // test is skipped.
    if (!fs::exists("/dev/full"))
    {
        GTEST_SKIP() << "no /dev/full";
    }
    for (const auto& contents : {sampleContents, incompressibleContents()})
    {
        try
        {
            BackupFileQZ::writeFile("/dev/full", contents);
            ADD_FAILURE() << "write to a full device succeeded";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "BackupQZ could not write \"/dev/full\"!");
        }
    }
}

enum class Failure
{
    Text,   // std::runtime_error with this exact text
    Stream, // the decompressor's error
    NotJson // the JSON library's parse error
};

// The message is compared only for Failure::Text; the two library errors are told apart by type
// alone.
struct ReadFailureCase
{
    const char* name;
    std::string bytes;
    Failure failure;
    std::string message; // "open": no file is written, and the could-not-open text is expected
};

// Changes the bytes from one third up to one half; of 300 bytes these are 100 to 149. The header
// at the front stays intact, so the error has to be found inside the data. XOR with a nonzero
// value alters every byte it touches.
std::string damaged(std::string bytes)
{
    for (size_t i = bytes.size() / 3; i < bytes.size() / 2; ++i)
    {
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    }
    return bytes;
}

std::string oversize()
{
    // Two characters for the braces and one space less than the limit make limit + 1 bytes, the
    // smallest size to be refused.
    return zlibCompress("{}" + std::string(BackupFileQZ::maxInflatedSize - 1, ' '));
}

class ReadFailureTest : public BackupFileTest, public testing::WithParamInterface<ReadFailureCase>
{
};

TEST_P(ReadFailureTest, FailsWithItsError)
{
    const ReadFailureCase& c = GetParam();
    const std::string path = file("in.bak");
    if (c.message != "open")
    {
        writeBytes(path, c.bytes);
    }
    const std::string expected =
        c.message == "open" ? "RestoreQZ could not open \"" + path + "\" for reading!" : c.message;
    // Boost's zlib_error derives from the standard stream failure, itself a runtime_error with
    // current libraries, so it has to be caught before the general handler. The JSON parse error
    // is not a runtime_error.
    try
    {
        BackupFileQZ::readFile(path);
        FAIL() << "read succeeded";
    }
    catch (const nlohmann::json::parse_error& e)
    {
        EXPECT_EQ(c.failure, Failure::NotJson) << e.what();
    }
    catch (const boost::iostreams::zlib_error& e)
    {
        EXPECT_EQ(c.failure, Failure::Stream) << e.what();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(c.failure, Failure::Text) << e.what();
        EXPECT_EQ(e.what(), expected);
    }
}

// An empty file differs from a missing one: it opens, and then fails in the decompressor. The
// notJson case is a sound zlib stream whose text breaks off after the first key, so only the
// parser can object. The damaged sample is indented to give a longer stream to spoil.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadFailureTest,
    testing::Values(ReadFailureCase{"missingFile", "", Failure::Text, "open"},
                    ReadFailureCase{"damagedStream", damaged(zlibCompress(sampleContents.dump(4))),
                                    Failure::Stream, ""},
                    ReadFailureCase{"notCompressed", sampleContents.dump(), Failure::Stream, ""},
                    ReadFailureCase{"truncatedStream", zlibCompress(sampleContents.dump()).substr(0, 20),
                                    Failure::Stream, ""},
                    ReadFailureCase{"emptyFile", "", Failure::Stream, ""},
                    ReadFailureCase{"notJson", zlibCompress("{\"family\":"), Failure::NotJson, ""},
                    ReadFailureCase{"oversizeStream", oversize(), Failure::Text,
                                    "RestoreQZ backup inflates to more than 4194304 bytes!"}),
    [](const testing::TestParamInfo<ReadFailureCase>& info) { return info.param.name; });

// The settings are JSON text with 1-based slot numbers, while expected is 0-based.
struct SlotsCase
{
    const char* name;
    size_t count;
    std::string settings;
    std::vector<AmpIndex> expected;
};

class QASlotsTest : public testing::TestWithParam<SlotsCase>
{
};

TEST_P(QASlotsTest, GivesExactlyCountSlots)
{
    const SlotsCase& c = GetParam();
    EXPECT_EQ(BackupFileQZ::readQASlots(c.count, nlohmann::json::parse(c.settings)), c.expected);
}

// The result has exactly count entries. With count 2, [9,8,7] gives 8 and 7 and the third number
// is dropped. [0] gives -1 for the first slot, and the second, not in the list, gets its own index
// 1. An empty list therefore yields 0, 1.
INSTANTIATE_TEST_SUITE_P(
    Settings, QASlotsTest,
    testing::Values(
        SlotsCase{"eightFromTwo", 8, R"({"usb_gain":0,"qa_slots":[1,5]})", {0, 4, 2, 3, 4, 5, 6, 7}},
        SlotsCase{"twoFromTwo", 2, R"({"usb_gain":0,"qa_slots":[1,5]})", {0, 4}},
        SlotsCase{"twoFromThree", 2, R"({"usb_gain":0,"qa_slots":[9,8,7]})", {8, 7}},
        SlotsCase{"unassignedIsNoSlot", 2, R"({"usb_gain":0,"qa_slots":[0]})", {-1, 1}},
        SlotsCase{"noneGiven", 2, R"({"usb_gain":0,"qa_slots":[]})", {0, 1}},
        SlotsCase{"countZero", 0, R"({"usb_gain":0,"qa_slots":[1]})", {}}),
    [](const testing::TestParamInfo<SlotsCase>& info) { return info.param.name; });

TEST(QASlotsReadTest, UnreadableSettingsFail)
{
    // The gain is required even though only slots are returned, so settings without it fail on the
    // missing key.
    EXPECT_THROW(BackupFileQZ::readQASlots(2, nlohmann::json::parse(R"({"qa_slots":[1]})")),
                 nlohmann::json::out_of_range);
    // A number written as text is not converted; it fails as a wrong type.
    EXPECT_THROW(BackupFileQZ::readQASlots(2, nlohmann::json::parse(R"({"usb_gain":0,"qa_slots":["1"]})")),
                 nlohmann::json::type_error);
}

} // namespace
