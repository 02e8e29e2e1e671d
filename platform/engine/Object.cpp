/*
 * Gives each object a number and a life record; the destructor clears the record's pointer, so
 * handles sharing it read none.
 */
#include "platform/engine/Object.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<int> nextInstanceId{1};
}

Object::Object() : instanceId_(nextInstanceId++), life_(std::make_shared<detail::ObjectLife>()) { life_->object = this; }

Object::Object(const Object&) : Object() {}

Object::~Object() {
    if (life_ && life_->object == this) life_->object = nullptr;
}

namespace detail {

CloneRemap*& ActiveCloneRemap() {
    // One slot a thread, so copying on one never remaps handles on another.
    thread_local CloneRemap* remap = nullptr;
    return remap;
}

const std::shared_ptr<ObjectLife>& LifeOf(const Object* object) { return object->life_; }

} // namespace detail

} // namespace platform
