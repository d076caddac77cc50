#pragma once

#include "app-support/AnalyticsRecorder.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kvex::test
{

// A test on the JUCE message thread (the binary's main holds JUCE), with the simulated USB monitor behind
// every DeviceState made meanwhile and the usage events of earlier tests marked as seen.
class MessageThreadTest : public testing::Test
{
protected:
    MessageThreadTest();
    ~MessageThreadTest() override;

    // Runs the message loop until the condition holds; false if it never does.
    static bool pumpUntil(const std::function<bool()>& condition);
    // Runs the message loop until everything posted so far has run.
    static void drain();

    static AnalyticsRecorder& analytics() { return AnalyticsRecorder::instance(); }
    // Waits until that many events of the name have arrived, then lets the rest of what was queued
    // arrive too (so that one too many shows).
    static void awaitTracked(const std::string& name, std::size_t count);
    // Names and properties of the tracked events of that name since the test began.
    static std::vector<std::map<std::string, std::string>> tracked(const std::string& name);

    // First: it points the analytics client at the recorder before anything uses the client.
    AnalyticsRecorder& recorder = AnalyticsRecorder::instance();
};

} // namespace kvex::test
