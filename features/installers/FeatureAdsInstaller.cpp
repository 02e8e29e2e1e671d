/*
 * Registers FeatureAnalyticHandler and FeatureAdsServices under their interfaces and their own
 * types, both cached, so callers asking either way share the same instance.
 */
#include "features/installers/FeatureAdsInstaller.h"

#include "features/ads/FeatureAdsServices.h"
#include "features/analytics/FeatureAnalyticHandler.h"
#include "platform/di/Binder.h"

namespace features {

void FeatureAdsInstaller::InstallBindings() {
    auto& container = Container();
    container.BindInterfacesAndSelfTo<FeatureAnalyticHandler>().AsCached();
    container.BindInterfacesAndSelfTo<FeatureAdsServices>().AsCached();
}

} // namespace features
