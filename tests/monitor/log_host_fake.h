#pragma once
// The main window as the event log and the Start/Stop command see it: every
// operation goes into one journal, beside the file lines the recording
// appender notes, so a test reads the whole order of what happened.

#include <functional>
#include <string>
#include <vector>

#include "link/data_line_writer.h"
#include "monitor/event_log.h"
#include "monitor/measurement_control.h"

namespace monitortest {

class LogHostFake final : public monitor::EventLogView,
                          public monitor::MeasurementView,
                          public evalink::ClockGuardView {
public:
    explicit LogHostFake(std::vector<std::string>& journal) : journal_(journal) {}

    // "box <text>" for the line the event box gained, without date and time.
    void showEventText(const std::string& text) override
    {
        shownText = text;
        ++eventTextShown;
        if (text == lastText_)
            return;
        lastText_ = text;
        const auto begin = text.rfind("\r\n", text.size() - 3);
        const std::string line = text.substr(begin == std::string::npos ? 0 : begin + 2);
        journal_.push_back("box " + line.substr(20, line.size() - 22));
    }
    void showMessage(const std::string& text) override
    {
        journal_.push_back("message " + text);
        if (whileMessageOpen)
            whileMessageOpen();
    }

    void setStartStopCaption(const std::string& c) override { journal_.push_back("caption " + c); }
    void setFileSetupLoadEnabled(bool on) override { journal_.push_back(on ? "menus on" : "menus off"); }
    bool FileLoaded() const override { return fileLoaded; }
    void setStopLoading() override { journal_.push_back("stop loading"); }
    bool openSerialPort() override
    {
        journal_.push_back(portOpens ? "port open" : "port open failed");
        return portOpens;
    }
    void closeSerialPort() override { journal_.push_back("port close"); }
    void showComError(const std::string& text) override { journal_.push_back("com error " + text); }
    void setDisplayTimerEnabled(bool on) override { journal_.push_back(on ? "timer on" : "timer off"); }
    void chartSetXNow() override { journal_.push_back("chart x now"); }
    void chartAddZeroPoints() override { journal_.push_back("chart zeros"); }
    void reapplyXSpan() override { journal_.push_back("x span"); }
    std::int16_t showStopPrompt() override
    {
        journal_.push_back("prompt");
        if (whilePromptOpen)
            whilePromptOpen();
        return promptStatus;
    }
    void endProgram() override
    {
        journal_.push_back("end");
        ended = true;
    }
    bool programEnded() const override { return ended; }

    void showClockGuard(std::int32_t now, std::int32_t last) override
    {
        guardNow = now;
        guardLast = last;
    }

    bool ended = false;  // the program was asked to end
    bool fileLoaded = false;
    bool portOpens = true;
    std::int16_t promptStatus = -1;
    std::function<void()> whilePromptOpen;  // events that run while the prompt is modal
    std::function<void()> whileMessageOpen;  // events that run while a message box is open
    std::string shownText;
    int eventTextShown = 0;
    std::int32_t guardNow = 0;
    std::int32_t guardLast = 0;

private:
    std::vector<std::string>& journal_;
    std::string lastText_;
};

}  // namespace monitortest
