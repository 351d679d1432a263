#include "Engine/Device/LocationService.h"

#include "Engine/Core/ResetForTests.h"

namespace Engine {

const char* ToString(LocationServiceStatus status) {
    switch (status) {
        case LocationServiceStatus::Stopped:
            return "Stopped";
        case LocationServiceStatus::Initializing:
            return "Initializing";
        case LocationServiceStatus::Running:
            return "Running";
        case LocationServiceStatus::Failed:
            return "Failed";
    }
    return "Unknown";
}

namespace {

// A device with location switched off: starting it fails, as a phone's service does.
class NoLocationService final : public LocationService {
public:
    bool IsEnabledByUser() const override { return false; }
    void Start(float, float) override { _status = LocationServiceStatus::Failed; }
    void Stop() override { _status = LocationServiceStatus::Stopped; }
    LocationServiceStatus Status() const override { return _status; }
    LocationInfo LastData() const override { return {}; }

private:
    LocationServiceStatus _status = LocationServiceStatus::Stopped;
};

std::unique_ptr<LocationService>& Slot() {
    static std::unique_ptr<LocationService> current;
    return current;
}

}  // namespace

LocationService& LocationService::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<NoLocationService>();
    return *slot;
}

void LocationService::SetCurrent(std::unique_ptr<LocationService> backend) {
    // Move the old backend out first so that its destructor (which removes its frame hook)
    // runs while the slot already holds the new one.
    std::unique_ptr<LocationService> old = std::move(Slot());
    Slot() = backend ? std::move(backend) : std::make_unique<NoLocationService>();
    old.reset();
}

namespace {
const ResetStep reset(ResetOrder::Device, [] { LocationService::SetCurrent(nullptr); });
}  // namespace

}  // namespace Engine
