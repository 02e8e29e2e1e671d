// The blueprint flow's entry in the kit configuration: table version, resource or remote mode,
// the address template of the blueprint-info document, the resource prefix, the table file ending
// and where the downloaded archive lives on the device.
#pragma once

#include <boost/describe.hpp>

#include <string>

#include "foundation/config/PlinthConfig.h"

namespace blueprint {

class BlueprintConfig : public foundation::IGameConfig {
public:
    // The info service's host is a deployment setting; the shipped configuration asset names it.
    static constexpr const char* DefaultFetchBlueprintUri =
        "https://blueprints.groovlin.invalid/api/v1/projects/marble-orchard-development/blueprints/{0}/info";

    BlueprintConfig();

    std::string currentBlueprintVersion = "0.0.1";
    bool isResourceMode = true;
    std::string fetchBlueprintUri = DefaultFetchBlueprintUri;
    std::string resourceBlueprintPath = "BlueprintData/";
    std::string blueprintFileType = ".csv";
    // Limits of the two remote steps (the info document, the archive download); a step that runs
    // out fails like any other remote failure, so the packaged tables serve. Whoever waits for a
    // whole load waits at least RemoteTimeoutSeconds() for them.
    double fetchTimeoutSeconds = 30;
    double downloadTimeoutSeconds = 300;
    // The application's persistent data folder; taken when the asset is enabled, never from the asset.
    std::string persistentDataPath;

    // Run when the asset is enabled (loaded): takes the application's persistent data folder.
    void OnEnable();

    // `fetchBlueprintUri` with every "{0}" replaced by the current version.
    std::string FetchBlueprintUri() const;
    bool IsResourceMode() const { return isResourceMode; }
    virtual std::string BlueprintZipFilepath() const;
    const std::string& ResourceBlueprintPath() const { return resourceBlueprintPath; }
    const std::string& BlueprintFileType() const { return blueprintFileType; }
    // How long the remote steps of one load may take together; 0 in resource mode.
    double RemoteTimeoutSeconds() const { return isResourceMode ? 0 : fetchTimeoutSeconds + downloadTimeoutSeconds; }

    BOOST_DESCRIBE_CLASS(BlueprintConfig, (foundation::IGameConfig),
                         (currentBlueprintVersion, isResourceMode, fetchBlueprintUri, resourceBlueprintPath,
                          blueprintFileType, fetchTimeoutSeconds, downloadTimeoutSeconds),
                         (), ())
};

} // namespace blueprint
