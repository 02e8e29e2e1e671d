// The signals of the blueprint flow: loading progress of the table source, reading progress over
// the tables, and the end of a load that read them.
#pragma once

#include <boost/describe.hpp>

#include <cstdint>
#include <mutex>
#include <string>

namespace blueprint {

// A progress value; 1 or more means the step is complete.
class IProgressPercent {
public:
    virtual ~IProgressPercent() = default;
    virtual float Percent() const = 0;
};
BOOST_DESCRIBE_STRUCT(IProgressPercent, (), ())

// Raised once per load that reached the reading stage, after every table task has ended.
struct LoadBlueprintDataSucceedSignal {};
BOOST_DESCRIBE_STRUCT(LoadBlueprintDataSucceedSignal, (), ())

// Raised on the main thread for each table whose read failed, once its task has ended, so that the
// player can be told: the table keeps the records it read before the failure (or, when it rejects
// rows, every row but those), and `Reason` says which rows and why. `DataPath` is the table's file
// name without its ending ("Level").
struct BlueprintReadFailedSignal {
    std::string Blueprint;
    std::string DataPath;
    std::string Reason;
};
BOOST_DESCRIBE_STRUCT(BlueprintReadFailedSignal, (), (Blueprint, DataPath, Reason))

// Readiness of the table source: 1 at once for the packaged tables, the download's share otherwise.
class LoadBlueprintDataProgressSignal : public IProgressPercent {
public:
    LoadBlueprintDataProgressSignal() = default;
    explicit LoadBlueprintDataProgressSignal(float percent) : percent_(percent) {}
    float Percent() const override { return percent_; }
    void SetPercent(float percent) { percent_ = percent; }

private:
    float percent_ = 0;
    BOOST_DESCRIBE_CLASS(LoadBlueprintDataProgressSignal, (IProgressPercent), (), (), ())
};

// Tables read so far out of the tables listed. One object serves a manager's whole life; table
// tasks bump and raise it while holding SyncRoot(), so raises come one at a time, and handlers run
// on the reading thread with the lock held.
class ReadBlueprintProgressSignal : public IProgressPercent {
public:
    int32_t MaxBlueprint = 0;
    int32_t CurrentProgress = 0;

    // CurrentProgress / MaxBlueprint; 1 when there is nothing to read.
    float Percent() const override {
        if (MaxBlueprint == 0) return 1.0f;
        return static_cast<float>(CurrentProgress) / static_cast<float>(MaxBlueprint);
    }
    std::mutex& SyncRoot() const { return syncRoot_; }

private:
    mutable std::mutex syncRoot_;
    BOOST_DESCRIBE_CLASS(ReadBlueprintProgressSignal, (IProgressPercent), (MaxBlueprint, CurrentProgress), (), ())
};

// Names a table archive; kept for callers that know it, never declared nor raised by the flow.
struct LoadBlueprintDataSignal {
    std::string Url;
    std::string Hash;
};
BOOST_DESCRIBE_STRUCT(LoadBlueprintDataSignal, (), (Url, Hash))

} // namespace blueprint
