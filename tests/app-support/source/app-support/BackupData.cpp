/*
 * Converts between JSON and base64 backup text, using the application's own backup reader and
 * writer, so test data has the format the product handles. Decoding goes through a private
 * temporary file, encoding through a memory stream, and damaging starts from a valid encoding.
 */
#include "app-support/BackupData.h"

#include "application/model/PrivateTempFile.h"

#include "sevo-sdk/backup/BackupFileQZ.h"

#include <cpprest/asyncrt_utils.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace kvex::test
{

nlohmann::json decodeBackup(const std::string& base64)
{
    const auto bytes = utility::conversions::from_base64(base64);
    // The reader takes a file, as the device's restore does.
    sevo::ui::PrivateTempFile file;
    // The unnamed stream is flushed and closed at the end of this statement, before the reader
    // opens the path.
    std::ofstream(file.path(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return sevo::backup::BackupFileQZ::readFile(file.path());
}

std::string encodeBackup(const nlohmann::json& contents)
{
    std::ostringstream out(std::ios::binary);
    sevo::backup::BackupFileQZ::writeStream(out, contents, "backup data");
    const auto text = out.str();
    return utility::conversions::to_base64(std::vector<unsigned char>(text.begin(), text.end()));
}

std::string damagedBackup(const nlohmann::json& contents)
{
    auto bytes = utility::conversions::from_base64(encodeBackup(contents));
    // Overwrites bytes 40 to 47 with 00 at even and ff at odd positions; data of 40 bytes or fewer
    // comes back unchanged.
    for (std::size_t i = 40; i < 48 && i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i % 2 == 0 ? 0x00 : 0xff);
    return utility::conversions::to_base64(bytes);
}

} // namespace kvex::test
