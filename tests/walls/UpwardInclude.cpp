// Built only by the layer-wall tests, against one layer: the header named by UPWARD_HEADER lies in
// a layer above it, so this file must fail to compile at the include.
#include UPWARD_HEADER
