X01|m3|Mortero de cemento||A02|0.25|
