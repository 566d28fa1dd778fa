Q01|h|Retroexcavadora|40
