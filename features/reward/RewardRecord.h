// A reward as a row of (id, type, value): the shape shared by the shop packs' reward rows and the
// reward dispatch, which hands each record to the executor of its type.
#pragma once

#include <boost/describe.hpp>

#include <cstdint>
#include <string>
#include <utility>

namespace features {

class IRewardRecord {
public:
    virtual ~IRewardRecord() = default;

    virtual std::string GetRewardId() const = 0;
    virtual void SetRewardId(std::string value) = 0;
    virtual std::string GetRewardType() const = 0;
    virtual void SetRewardType(std::string value) = 0;
    virtual int32_t GetRewardValue() const = 0;
    virtual void SetRewardValue(int32_t value) = 0;
};
BOOST_DESCRIBE_STRUCT(IRewardRecord, (), ())

// The plain reward; its members are read from table columns of the same names.
class RewardRecord : public IRewardRecord {
public:
    std::string RewardId;
    std::string RewardType;
    int32_t RewardValue = 0;

    std::string GetRewardId() const override { return RewardId; }
    void SetRewardId(std::string value) override { RewardId = std::move(value); }
    std::string GetRewardType() const override { return RewardType; }
    void SetRewardType(std::string value) override { RewardType = std::move(value); }
    int32_t GetRewardValue() const override { return RewardValue; }
    void SetRewardValue(int32_t value) override { RewardValue = value; }

    BOOST_DESCRIBE_CLASS(RewardRecord, (IRewardRecord), (RewardId, RewardType, RewardValue), (), ())
};

} // namespace features
