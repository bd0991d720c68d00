#include "embedded_pictures.h"
