#include "ui/shell/BuiltInTexts.h"

namespace kvex::sevo::ui::texts
{

juce::String agreement()
{
    return "Corvane Sevo End User License Agreement\n\n"
           "Corvane Sevo is the editor for Corvane QZ amplifiers. By choosing \"I Agree\" you accept these "
           "terms; if you do not accept them, choose \"I Disagree\" and the program will close.\n\n"
           "1. Use. You may install and use the editor on computers you own or control, to edit, store and "
           "share presets for your amplifiers and to update their firmware.\n\n"
           "2. Firmware updates. Do not disconnect the amplifier or turn it off while its firmware is being "
           "updated. An interrupted update may leave the amplifier in update mode until it is updated "
           "again.\n\n"
           "3. Usage reports. The editor sends anonymous usage reports (such as program start and quit, "
           "and the outcome of firmware updates) under a random identifier kept on this computer. Signing "
           "in to Corvane Connect links later reports to your account.\n\n"
           "4. Accounts and cloud backups. Backups you store in Corvane Connect are kept with your account. "
           "Your sign-in is stored in the desktop's secret store, never in plain text.\n\n"
           "5. Open-source components. The editor includes open-source libraries and typefaces under their "
           "own licences; the program's \"Licensing\" page lists them. Those licences take precedence for "
           "the components they cover.\n\n"
           "6. No warranty. The editor is provided \"as is\", without warranty of any kind, to the extent "
           "the law allows. Corvane Zuverazediz is not liable for lost data or presets; keep backups.\n";
}

juce::String licences()
{
    return "Corvane Sevo is built with the following components. Their licences apply to them.\n\n"
           "JUCE 7\n"
           "Copyright (c) Raw Material Software Limited. Used under the GNU General Public License, "
           "version 3. The source of this program is available under the same licence.\n\n"
           "hidapi\n"
           "Copyright (c) Alan Ott, Signal 11 Software and contributors. Used under the BSD-style licence "
           "of the hidapi project.\n\n"
           "Protocol Buffers\n"
           "Copyright (c) Google LLC. BSD 3-Clause License.\n\n"
           "C++ REST SDK (cpprestsdk)\n"
           "Copyright (c) Microsoft Corporation. MIT License.\n\n"
           "Boost (iostreams, lockfree, tokenizer, uuid)\n"
           "Boost Software License, version 1.0.\n\n"
           "zlib\n"
           "Copyright (c) Jean-loup Gailly and Mark Adler. zlib License.\n\n"
           "OpenSSL\n"
           "Copyright (c) The OpenSSL Project Authors. Apache License 2.0.\n\n"
           "spdlog\n"
           "Copyright (c) Gabi Melman. MIT License.\n\n"
           "{fmt}\n"
           "Copyright (c) Victor Zverovich and contributors. MIT License.\n\n"
           "JSON for Modern C++\n"
           "Copyright (c) Niels Lohmann. MIT License.\n\n"
           "libudev (systemd)\n"
           "GNU Lesser General Public License, version 2.1 or later.\n\n"
           "libsecret\n"
           "GNU Lesser General Public License, version 2.1 or later.\n\n"
           "libpng, libjpeg-turbo, FreeType\n"
           "Under the libpng License, the IJG and BSD-style licences of libjpeg-turbo, and the FreeType "
           "License.\n\n"
           "League Spartan (typeface)\n"
           "Copyright (c) The League Spartan Project Authors. SIL Open Font License, version 1.1.\n\n"
           "Open Sans (typeface)\n"
           "Copyright (c) The Open Sans Project Authors. SIL Open Font License, version 1.1.\n\n"
           "Liberation Sans (typeface)\n"
           "Copyright (c) Red Hat, Inc. SIL Open Font License, version 1.1.\n";
}

} // namespace kvex::sevo::ui::texts
