#pragma once

#include <google/protobuf/stubs/logging.h>

#include <iostream>
#include <streambuf>

namespace fuzzsupport
{

// Swallows everything: the readers' failure lines on standard error would otherwise cost more than
// the reading itself. Sanitizer reports go to the file descriptor and are not affected.
class NullBuffer : public std::streambuf
{
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

inline void silenceStandardStreams()
{
    static NullBuffer sink;
    std::cerr.rdbuf(&sink);
    std::clog.rdbuf(&sink);
    std::cout.rdbuf(&sink);
}

// The protocol library writes its parse complaints (invalid UTF-8 in a text field, for one) straight
// to standard error: for a target that decodes hostile envelopes that was most of its time.
inline void silenceProtobufLog()
{
    google::protobuf::SetLogHandler(nullptr);
}

} // namespace fuzzsupport
