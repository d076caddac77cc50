#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <ostream>
#include <string>
#include <variant>

namespace testsupport
{

using Observed = std::variant<double, std::string, bool>;

/// One row of a parameter table: build the model from a definition entry, act on it, read one
/// observation and compare it with the expected one (numbers within 1e-4: tapers work in single precision).
template <typename Model>
struct ProbeCase
{
    std::string name;
    const char* entry;
    std::function<void(Model&)> act;
    std::function<Observed(const Model&)> probe;
    Observed expected;
};

template <typename Model>
void PrintTo(const ProbeCase<Model>& c, std::ostream* os)
{
    *os << c.name;
}

inline void expectObserved(const Observed& actual, const Observed& expected)
{
    ASSERT_EQ(actual.index(), expected.index());
    if (const auto* number = std::get_if<double>(&expected))
    {
        EXPECT_NEAR(std::get<double>(actual), *number, 1e-4);
    }
    else
    {
        EXPECT_EQ(actual, expected);
    }
}

template <typename Model>
void runProbe(const ProbeCase<Model>& c)
{
    Model model(nlohmann::json::parse(c.entry));
    if (c.act)
    {
        c.act(model);
    }
    expectObserved(c.probe(model), c.expected);
}

template <typename Model>
std::string probeName(const testing::TestParamInfo<ProbeCase<Model>>& info)
{
    return info.param.name;
}

} // namespace testsupport
